#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/settings/DataFolder.h"
#include "platform/settings/SettingsStore.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UISystem.h"
#include "app/ServiceOverlays.h"
#include "app/WindowLoop.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/StateDigest.h"
#include "bonuses/BonusModule.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "core/ResourcesManager.h"
#include "enemies/Enemy.h"
#include "player/Player.h"
#include "services/ServicesConfig.h"

namespace mn {

namespace {
/// A new empty folder under the system's temporary folder.
Result<std::string> MakeScratchFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return Error{"no temporary folder for the autoplay data (" + ec.message() + ")"};
    std::string pattern = (base / "marionette-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Error{"cannot make a folder for the autoplay data in " + base.string()};
    return pattern;
}

/// Whether `path` can be written at the end of the run, found before the run: a file that does
/// not exist yet is made and removed again.
Result<void> CheckWritable(const std::string& path, const std::string& option) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Error{"option " + option + ": '" + path + "' is a folder"};
    const bool existed = std::filesystem::exists(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return Error{"option " + option + ": cannot write '" + path + "'"};
    out.close();
    if (!existed) std::filesystem::remove(path, ec);
    return {};
}
/// Every key of --bonus names a bonus of the scene's catalogue.
Result<void> CheckBonusKeys(const GameObject& scene, const std::vector<std::pair<std::string, int>>& wanted) {
    if (wanted.empty()) return {};
    std::vector<std::string> keys;
    for (const BonusModule* m : scene.GetComponentsInChildren<BonusModule>(true))
        for (const Ref<Bonus>& b : m->bonuses)
            if (const Bonus* bonus = b.Get()) keys.push_back(bonus->key);
    for (const auto& [key, plays] : wanted) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        std::string known;
        for (const std::string& k : keys) known += (known.empty() ? "" : " ") + k;
        return Error{"option --bonus: no bonus '" + key + "' in the catalogue (" + (known.empty() ? "none" : known) + ")"};
    }
    return {};
}

}  // namespace

App::~App() { Shutdown(); }

Result<void> App::OpenView() {
    if (_view || (_options.headless && _options.screenshot.empty())) return {};
    WindowSettings settings;
    settings.width = _options.width;
    settings.height = _options.height;
    settings.fitDisplay = !_options.sizeGiven;  // the default size fits the display it opens on
    settings.gles = _options.gles;
    auto view = GlView::Open(settings, _options.headless);
    if (!view) {
        if (_options.headless) return Error{"cannot take the screenshot: " + view.ErrorMessage()};
        return Error{view.ErrorMessage() + " (--headless plays without a window)"};
    }
    _view = std::move(view.Value());
    Log::Info("view: " + _view->Describe());
    return {};
}

Result<void> App::Prepare() {
    // Information lines (what loaded, what was picked up) are for whoever asks for them.
    // --bot-log asks for the bot's decisions, which are information lines.
    Log::SetConsoleLevel(_options.verbose || _options.botLog ? LogLevel::Info : LogLevel::Warning);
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

    // Outputs are checked now, not found unwritable after the whole run.
    if (!_options.record.empty())
        if (auto r = CheckWritable(_options.record, "--record"); !r) return r.GetError();
    if (!_options.screenshot.empty())
        if (auto r = CheckWritable(_options.screenshot, "--screenshot"); !r) return r.GetError();
    if (auto known = CheckBonusKeys(*prototype.Value(), _options.bonuses); !known) return known.GetError();

    std::optional<InputScript> script;
    if (!_options.input.empty()) {
        auto loaded = InputScript::Load(_options.input);
        if (!loaded) return loaded.GetError();
        script = std::move(loaded.Value());
    }

    ServicesConfig& services = ServicesConfig::Current();
    services.ads = _options.ads == "none" ? AdsMode::None : AdsMode::Simulated;
    if (!_options.ab.empty()) services.abGroups = SplitGroups(_options.ab);

    // A run that cannot draw stops here too, before anything is written.
    if (auto view = OpenView(); !view) return view.GetError();

    // Only now, with every input checked, is anything written for the player. The bot plays
    // from a fresh folder of its own unless one is named: it must not play on from, nor write
    // over, the player's own progress.
    std::string dataDir = _options.dataDir;
    if (_options.autoplay && dataDir.empty() && !std::getenv("MARIONETTE_DATA_DIR")) {
        auto scratch = MakeScratchFolder();
        if (!scratch) return scratch.GetError();
        _scratchFolder = dataDir = scratch.Value();
    }
    const std::string folder = DataFolder::Resolve(dataDir);
    SettingsStore::SetCurrent(SettingsStore::Open(DataFolder::SettingsPath(folder)));
    // The game's store names the level LEVEL1 (key LEVEL, version 1), the gamepad level GAMEPADLEVEL1.
    if (_options.startLevel > 0) SettingsStore::Current().SetInt("LEVEL1", _options.startLevel);
    if (_options.startGamepad > 0) SettingsStore::Current().SetInt("GAMEPADLEVEL1", _options.startGamepad);
    Random::Seed(_options.seed);

    services.dataFolder = folder;
    QLBehaviour::ClearRegistry();

    _scene = std::make_unique<Scene>();
    InputSystem& input = _scene->Service<InputSystem>();
    // The drawing surface may have more pixels than asked for (dense screens).
    const int width = _view ? _view->width() : _options.width, height = _view ? _view->height() : _options.height;
    input.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    input.ui().SetSafeArea(_options.safeArea);
    if (_options.devKeys) input.devKeysEnabled = true;
    if (script) input.PlayScript(std::move(*script));
    if (!_options.record.empty()) input.StartRecording();
    _scene->Instantiate(*prototype.Value());
    for (const auto& [key, plays] : _options.bonuses) BonusModule::UnlockBonus(key, plays);
    if (Player* player = QLBehaviour::PLAYER.Get()) player->OnJump.AddListener([this](float) { ++_jumps; });
    // The services' own screens, in every run, so a recorded play replays the same headless.
    ServiceOverlays::Create(*_scene);
    if (_options.watch) _watcher = std::make_unique<LevelWatcher>(*_scene);
    if (_options.autoplay) {
        AutoplaySettings settings;
        settings.levels = _options.levels;  // 0: no end
        settings.verbose = _options.botLog;
        settings.takeBonuses = _options.botTakesBonuses;
        _bot = &_scene->Service<AutoplayBot>();
        _bot->Start(settings);
    }
    return {};
}

int App::Run() {
    if (_view && _view->window()) return WindowLoop(*this, *_view).Run();
    return RunHeadless();
}

bool App::AutoplayDone() const { return _bot && _options.levels > 0 && _bot->finished(); }

int App::RunHeadless() {
    // An autoplay run of N levels goes on until they are played, within a generous bound.
    const bool untilPlayed = _bot && _options.levels > 0 && _options.frames < 0;
    const int64_t frames = _options.frames >= 0 ? _options.frames
                           : untilPlayed ? _options.levels * AUTOPLAY_SECONDS_PER_LEVEL * 60
                                         : DEFAULT_HEADLESS_FRAMES;
    // Nobody sees the frames played: they are not drawn. The one picture saved is drawn off
    // screen after the last of them, from the same state its render moment would have drawn.
    for (int64_t f = 0; f < frames && !(untilPlayed && AutoplayDone()); ++f) _scene->RunFrame(HEADLESS_FRAME);
    if (untilPlayed && !AutoplayDone())
        std::fprintf(stderr, "marionette: autoplay stopped after %lld frames with %zu of %d levels played\n",
                     static_cast<long long>(frames), _bot->results().size(), _options.levels);
    bool saved = true;
    if (!_options.screenshot.empty()) {
        if (_view) {
            _view->Attach(*_scene);
            _scene->Service<RenderWorld>().Render();
            // The picture is read, then OpenGL lets go of its memory before the file is written.
            const Picture picture = _view->ReadPicture();
            _scene->Service<RenderWorld>().SetRenderer(nullptr);
            _view.reset();
            saved = SavePicture(picture);
        } else {
            saved = SaveRequestedScreenshot();
        }
    }
    PrintSummary();
    int code = ExitCode(saved);
    Shutdown();
    if (_progressLost) {
        std::fprintf(stderr, "marionette: the stored settings could not be saved (see the log)\n");
        code = 1;
    }
    return code;
}

int App::ExitCode(bool screenshotSaved) const {
    if (!screenshotSaved) return 1;
    if (const ResourcesManager* rm = QLBehaviour::RESOURCESMANAGER.Get(); rm && !rm->brokenMaps().empty()) {
        for (const std::string& broken : rm->brokenMaps())
            std::fprintf(stderr, "marionette: map cannot be played: %s\n", broken.c_str());
        return 1;
    }
    if (_bot && _options.levels > 0 &&
        (!_bot->allWon() || static_cast<int>(_bot->results().size()) < _options.levels))
        return 1;
    return 0;
}

bool App::SavePicture(const Picture& picture) {
    if (picture.empty()) {
        std::fprintf(stderr, "marionette: %s: no OpenGL picture to save\n", _options.screenshot.c_str());
        return false;
    }
    if (auto r = picture.SavePng(_options.screenshot); !r) {
        std::fprintf(stderr, "marionette: %s\n", r.ErrorMessage().c_str());
        return false;
    }
    Log::Info("screenshot: " + _options.screenshot);
    return true;
}

bool App::SaveRequestedScreenshot() {
    if (_options.screenshot.empty()) return true;
    if (!_view) {
        std::fprintf(stderr, "marionette: cannot take the screenshot: no OpenGL view\n");
        return false;
    }
    if (auto r = _view->SaveScreenshot(_options.screenshot); !r) {
        std::fprintf(stderr, "marionette: %s\n", r.ErrorMessage().c_str());
        return false;
    }
    Log::Info("screenshot: " + _options.screenshot);
    return true;
}

void App::PrintSummary() const {
    if (_bot) {
        for (const LevelResult& r : _bot->results()) std::printf("%s\n", AutoplayBot::Describe(r).c_str());
        std::printf("%s\n", _bot->DescribeTotal().c_str());
    }
    const Game* game = QLBehaviour::GAME.Get();
    const DataManager* data = QLBehaviour::DATAMANAGER.Get();
    const Map* map = game ? game->map() : nullptr;
    std::printf("state: %s\nlevel: %d\nmap: %s\nstep: %d\n", game ? StateName(game->state()) : "none",
                data ? data->GetLevel() : DataManager::DEFAULT_LEVEL, map ? map->gameObject().name.c_str() : "none",
                map ? map->actualStep : -1);
    const Player* player = QLBehaviour::PLAYER.Get();
    const Enemy* target = player ? player->Target() : nullptr;
    std::printf("controlled: %s jumps: %d\n", target ? target->gameObject().name.c_str() : "none", _jumps);
    if (_scene) {
        std::printf("frames: %llu\n", static_cast<unsigned long long>(_scene->frameCount()));
        std::printf("digest: %s\n", DigestHex(StateDigest(*_scene)).c_str());
    }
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
    _progressLost = !SettingsStore::Current().SaveNow();
    if (!_scratchFolder.empty()) {
        SettingsStore::SetCurrent(SettingsStore::InMemory());  // lets go of the file
        std::error_code ec;
        std::filesystem::remove_all(_scratchFolder, ec);
        _scratchFolder.clear();
    }
}

}  // namespace mn
