#include "app/App.h"

#include <cstdio>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/settings/DataFolder.h"
#include "platform/settings/SettingsStore.h"

namespace mn {

App::~App() { Shutdown(); }

Result<void> App::Prepare() {
    if (!_options.log.empty() && !Log::SetFile(_options.log))
        return Error{"cannot write the log file '" + _options.log + "'"};

    std::string root = _options.assets.empty() ? Resources::FindDefaultRoot("/proc/self/exe") : _options.assets;
    std::error_code ec;
    if (root.empty() || !std::filesystem::is_directory(root, ec))
        return Error{"resource root '" + (root.empty() ? std::string("assets") : root) + "' not found"};
    Resources::SetRoot(root);
    if (!Resources::Exists(_options.scene))
        return Error{"scene template '" + _options.scene + "' not found under " + Resources::Root()};
    auto prototype = Resources::LoadTemplate(_options.scene);
    if (!prototype) return prototype.GetError();

    // Only now, with every input checked, is anything written for the player.
    const std::string folder = DataFolder::Resolve(_options.dataDir);
    SettingsStore::SetCurrent(SettingsStore::Open(DataFolder::SettingsPath(folder)));
    Random::Seed(_options.seed);

    _scene = std::make_unique<Scene>();
    _scene->Instantiate(*prototype.Value());
    return {};
}

int App::RunHeadless() {
    const int64_t frames = _options.frames >= 0 ? _options.frames : DEFAULT_HEADLESS_FRAMES;
    for (int64_t f = 0; f < frames; ++f) _scene->RunFrame(HEADLESS_FRAME);
    Shutdown();
    return 0;
}

void App::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    if (_scene) {
        _scene->Quit();
        _scene.reset();
    }
    if (auto r = SettingsStore::Current().Save(); !r) Log::Error(r.ErrorMessage());
}

}  // namespace mn
