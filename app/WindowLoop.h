#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "app/FrameMeter.h"
#include "core/GamePause.h"
#include "platform/window/WindowEvent.h"

namespace mn {

class App;
class GlView;
class InputSystem;

/// The frame loop of a window: what the person does becomes touches and keys, the scene runs
/// one frame on the real time that passed (at most a tenth of a second, so a stall does not
/// throw the game forward), is drawn and shown. Sound and haptics go to the SDL devices while
/// it runs. Closing the window, or --frames, ends it; the settings are saved on the way out.
/// F3 shows the frame times, F12 saves a numbered screenshot into the data folder.
///
/// The system may take the game away at any time, as a phone's does: going to the background,
/// being minimised, losing the focus, running short of memory or being about to end it. Each
/// of these pauses the game (GamePause: the pause screen shows until the player resumes) and
/// saves the stored settings at once (the system may end a game in the background without
/// another word); while the game is hidden nothing is run, drawn or heard. When it comes back,
/// drawing and sound go on where they stopped, and play when the player resumes.
class WindowLoop {
public:
    /// Longest frame time the game is given, in seconds.
    static constexpr float MAX_FRAME = 0.1f;
    /// How long a hidden game sleeps waiting for the system, in milliseconds.
    static constexpr int HIDDEN_WAIT_MS = 100;
    /// The window reports SDL key codes; these are F3 and F12.
    static constexpr int32_t KEY_F3 = 0x4000003C;
    static constexpr int32_t KEY_F12 = 0x40000045;
    static constexpr int32_t KEY_ESCAPE = 27;

    WindowLoop(App& app, GlView& view);
    ~WindowLoop();
    /// Runs until the window closes (or --frames have run); returns the exit code.
    int Run();

    /// Run's three parts, for tests that put events in between: Begin sets the loop up, Step
    /// handles the pending events and runs and draws one frame (when the game is shown), false
    /// when the loop is over; Finish ends it and gives the exit code.
    void Begin();
    bool Step();
    int Finish();

    /// The game is in the background or minimised: nothing runs, draws or sounds.
    bool hidden() const { return _hidden; }
    /// The game is paused (by the system taking it away, or by the player).
    bool held() const;
    /// Frames the scene has run and drawn in this loop.
    int64_t framesRun() const { return _framesRun; }

private:
    using Clock = std::chrono::steady_clock;
    class Devices;

    void Deliver(const WindowEvent& e, InputSystem& input);
    /// The system takes the game away: the game pauses, held touches lift and the store is
    /// saved; `hide` also stops running, drawing and sound until it comes back.
    void Suspend(bool hide, GamePause::Cause cause);
    /// The game is shown again: drawing and sound go on (play waits for the resume button).
    void Resume();
    /// Writes the stored settings to disk now.
    void SaveStore();
    /// Saves the frame drawn as screenshot-NNN.png in the data folder (or the working folder).
    void SaveNumberedScreenshot();

    App& _app;
    GlView& _view;
    FrameMeter _meter;
    std::unique_ptr<Devices> _devices;
    Clock::time_point _last{};
    bool _first = true;
    bool _saved = true;
    bool _quit = false;
    bool _screenshotWanted = false;
    bool _hidden = false;
    int64_t _framesRun = 0;
};

}  // namespace mn
