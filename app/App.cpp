#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/settings/DataFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "services/ServicesConfig.h"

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

    std::optional<InputScript> script;
    if (!_options.input.empty()) {
        auto loaded = InputScript::Load(_options.input);
        if (!loaded) return loaded.GetError();
        script = std::move(loaded.Value());
    }

    ServicesConfig& services = ServicesConfig::Current();
    services.ads = _options.ads == "none" ? AdsMode::None : AdsMode::Simulated;
    if (!_options.ab.empty()) services.abGroups = SplitGroups(_options.ab);

    // Only now, with every input checked, is anything written for the player.
    const std::string folder = DataFolder::Resolve(_options.dataDir);
    SettingsStore::SetCurrent(SettingsStore::Open(DataFolder::SettingsPath(folder)));
    Random::Seed(_options.seed);

    services.dataFolder = folder;
    QLBehaviour::ClearRegistry();

    _scene = std::make_unique<Scene>();
    InputSystem& input = _scene->Service<InputSystem>();
    input.SetScreenSize(static_cast<float>(_options.width), static_cast<float>(_options.height));
    if (_options.devKeys) input.devKeysEnabled = true;
    if (script) input.PlayScript(std::move(*script));
    if (!_options.record.empty()) input.StartRecording();
    _scene->Instantiate(*prototype.Value());
    return {};
}

int App::RunHeadless() {
    const int64_t frames = _options.frames >= 0 ? _options.frames : DEFAULT_HEADLESS_FRAMES;
    for (int64_t f = 0; f < frames; ++f) _scene->RunFrame(HEADLESS_FRAME);
    PrintSummary();
    Shutdown();
    return 0;
}

void App::PrintSummary() const {
    const Game* game = QLBehaviour::GAME.Get();
    const DataManager* data = QLBehaviour::DATAMANAGER.Get();
    const Map* map = game ? game->map() : nullptr;
    std::printf("state: %s\nlevel: %d\nmap: %s\nstep: %d\n", game ? StateName(game->state()) : "none",
                data ? data->GetLevel() : DataManager::DEFAULT_LEVEL, map ? map->gameObject().name.c_str() : "none",
                map ? map->actualStep : -1);
    std::fflush(stdout);
}

void App::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    if (_scene && !_options.record.empty()) {
        std::ofstream out(_options.record);
        out << InputScript::ToJson(_scene->Service<InputSystem>().recorded()).dump(1) << "\n";
        if (!out) Log::Error("cannot write the recording '" + _options.record + "'");
    }
    if (_scene) {
        _scene->Quit();
        _scene.reset();
    }
    if (auto r = SettingsStore::Current().Save(); !r) Log::Error(r.ErrorMessage());
}

}  // namespace mn
