#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/App.h"
#include "app/GlView.h"
#include "core/Game.h"
#include "core/GamePause.h"
#include "platform/settings/SettingsStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SdlAudio.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIRenderer.h"
#include "services/QLManager.h"
#include "services/ServicesConfig.h"

namespace mn {

namespace {

/// Frames shorter than this wait for the rest (a display that does not wait for its refresh).
constexpr auto SHORTEST_FRAME = std::chrono::microseconds(4000);

}  // namespace

/// Puts the SDL sound and haptic devices in for the loop, and the null ones back afterwards,
/// before the effect clips that voices point at are gone.
class WindowLoop::Devices {
public:
    Devices() {
        if (auto audio = SdlAudio::Open()) {
            Log::Info("audio: " + std::to_string(audio.Value()->sampleRate()) + " Hz stereo");
            Audio::SetDevice(std::move(audio.Value()));
        } else {
            Log::Warning(audio.ErrorMessage() + "; playing without sound");
        }
        if (auto haptics = SdlHaptics::Open()) Haptics::SetDevice(std::move(haptics.Value()));
    }
    ~Devices() {
        Audio::SetDevice(nullptr);
        Haptics::SetDevice(nullptr);
    }
};

WindowLoop::WindowLoop(App& app, GlView& view) : _app(app), _view(view) {}
WindowLoop::~WindowLoop() = default;

int WindowLoop::Run() {
    Begin();
    while (Step()) {
    }
    return Finish();
}

void WindowLoop::Begin() {
    Scene& scene = _app.scene();
    RenderWorld& world = scene.Service<RenderWorld>();
    // The read-out times the interface too: one mark before it is drawn, the read-out after.
    world.AddOverlay([this](Renderer&) { _meter.MarkSceneDrawn(); });
    _view.Attach(scene);
    world.AddOverlay([this](Renderer& r) {
        if (UIRenderer* ui = _view.ui()) _meter.Draw(r, *ui);
    });
    scene.Service<InputSystem>().SetScreenSize(float(_view.width()), float(_view.height()));
    _devices = std::make_unique<Devices>();
    _last = Clock::now();
    _first = true;
}

bool WindowLoop::Step() {
    Scene& scene = _app.scene();
    InputSystem& input = scene.Service<InputSystem>();
    const Clock::time_point start = Clock::now();
    _meter.BeginFrame();
    Window& window = *_view.window();
    if (_hidden) window.WaitEvents(HIDDEN_WAIT_MS);
    else window.PumpEvents();
    for (const WindowEvent& e : window.TakeEvents()) Deliver(e, input);
    if (_quit) return false;
    if (_hidden) return true;

    const float real = std::chrono::duration<float>(start - _last).count();
    const float dt = _first ? 1.0f / 60 : std::clamp(real, 0.0f, MAX_FRAME);
    _first = false;
    _last = start;
    scene.RunFrame(dt);
    ++_framesRun;
    _meter.EndFrame(_view.renderer());

    if (_screenshotWanted) SaveNumberedScreenshot();
    _screenshotWanted = false;
    const int64_t frames = _app.options().frames;
    if ((frames >= 0 && _framesRun >= frames) || _app.AutoplayDone()) {
        _saved = _app.SaveRequestedScreenshot();
        return false;
    }
    _view.Present();
    const auto spent = Clock::now() - start;
    if (spent < SHORTEST_FRAME) std::this_thread::sleep_for(SHORTEST_FRAME - spent);
    return true;
}

int WindowLoop::Finish() {
    // Closed by hand: what was shown last is drawn once more (a shown frame's buffer is gone).
    if (_quit && !_app.options().screenshot.empty()) {
        _app.scene().Service<RenderWorld>().Render();
        _saved = _app.SaveRequestedScreenshot();
    }
    _app.PrintSummary();
    const int code = _app.ExitCode(_saved);
    _app.Shutdown();
    _devices.reset();
    return code;
}

void WindowLoop::Suspend(bool hide, GamePause::Cause cause) {
    GamePause::Pause(cause);
    // The touches and keys held when the game went away will never lift: lift them now.
    _app.scene().Service<InputSystem>().CancelAllPointers();
    SaveStore();
    if (hide && !_hidden) {
        _hidden = true;
        Audio::Device().SetPaused(true);
        Log::Info("hidden: nothing runs, draws or sounds until the game is back");
    }
}

void WindowLoop::Resume() {
    if (!_hidden) return;
    _hidden = false;
    Audio::Device().SetPaused(false);
    // The time spent away is not frame time.
    _first = true;
    Log::Info("shown again");
}

bool WindowLoop::held() const { return GamePause::IsPaused(); }

void WindowLoop::SaveStore() { SettingsStore::SaveCurrent(); }

void WindowLoop::Deliver(const WindowEvent& e, InputSystem& input) {
    switch (e.type) {
        case WindowEventType::Quit: _quit = true; return;
        case WindowEventType::Resized:
            _view.Resize(e.width, e.height);
            input.SetScreenSize(float(e.width), float(e.height));
            return;
        // A game left alone stops where it is: it goes on when the player presses resume.
        case WindowEventType::WillEnterBackground:
        case WindowEventType::DidEnterBackground: Suspend(true, GamePause::Cause::Background); return;
        case WindowEventType::Minimized: Suspend(true, GamePause::Cause::Minimised); return;
        case WindowEventType::FocusLost: Suspend(false, GamePause::Cause::FocusLost); return;
        // Short of memory, the system may end the game next.
        case WindowEventType::LowMemory: Suspend(false, GamePause::Cause::Background); return;
        case WindowEventType::Terminating:
            // The system ends the game: what it has is saved now, then the loop ends as if closed.
            Suspend(true, GamePause::Cause::Background);
            _quit = true;
            return;
        case WindowEventType::WillEnterForeground:
        case WindowEventType::DidEnterForeground:
        case WindowEventType::Restored:
        case WindowEventType::FocusGained: Resume(); return;
        case WindowEventType::TouchDown:
        case WindowEventType::TouchMove:
        case WindowEventType::TouchUp: {
            Touch t;
            t.id = e.touchId;
            t.position = {e.x, e.y};
            t.phase = e.type == WindowEventType::TouchDown ? TouchPhase::Began
                      : e.type == WindowEventType::TouchMove ? TouchPhase::Moved
                                                             : TouchPhase::Ended;
            input.QueueTouch(t);
            return;
        }
        case WindowEventType::KeyDown:
            if (e.repeat) return;
            if (e.key == KEY_F3) {
                _meter.visible = !_meter.visible;
                return;
            }
            if (e.key == KEY_F12) {
                _screenshotWanted = true;
                return;
            }
            if (e.key == KEY_ESCAPE) {
                // Escape closes the settings panel, like its close button; else it pauses a
                // level in play, or resumes it.
                if (QLManager* ql = QLManager::instance; ql && ql->settingManager.IsVisible()) ql->settingManager.Hide();
                else if (GamePause::IsPaused()) GamePause::Resume();
                else if (Game* game = QLBehaviour::GAME.Get(); game && game->state() == Game::States::Playing)
                    GamePause::Pause(GamePause::Cause::Player);
                return;
            }
            if (e.character) input.QueueKey(e.character, true);
            return;
        case WindowEventType::KeyUp:
            if (e.character) input.QueueKey(e.character, false);
            return;
        case WindowEventType::ControllerAdded: input.controller().QueueConnected(true); return;
        case WindowEventType::ControllerRemoved: input.controller().QueueConnected(false); return;
        case WindowEventType::ControllerButtonDown:
        case WindowEventType::ControllerButtonUp:
            input.controller().QueueButton(ControllerButton(e.button),
                                           e.type == WindowEventType::ControllerButtonDown);
            return;
        case WindowEventType::ControllerAxis: input.controller().QueueAxis(ControllerAxis(e.axis), e.value); return;
        default: return;  // mouse events come as touch 0 too
    }
}

void WindowLoop::SaveNumberedScreenshot() {
    namespace fs = std::filesystem;
    const std::string folder = ServicesConfig::Current().dataFolder;
    std::error_code ec;
    const fs::path dir = !folder.empty() && fs::is_directory(folder, ec) ? fs::path(folder) : fs::current_path(ec);
    for (int n = 1; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%03d.png", n);
        const fs::path path = dir / name;
        if (fs::exists(path, ec)) continue;
        if (auto r = _view.SaveScreenshot(path.string()); !r) Log::Error(r.ErrorMessage());
        else Log::Info("screenshot saved: " + path.string());
        return;
    }
    Log::Error("screenshot: too many screenshots in " + dir.string());
}

}  // namespace mn
