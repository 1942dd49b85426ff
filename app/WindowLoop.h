#pragma once
#include <string>

#include "app/FrameMeter.h"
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
class WindowLoop {
public:
    /// Longest frame time the game is given, in seconds.
    static constexpr float MAX_FRAME = 0.1f;
    /// The window reports SDL key codes; these are F3 and F12.
    static constexpr int32_t KEY_F3 = 0x4000003C;
    static constexpr int32_t KEY_F12 = 0x40000045;
    static constexpr int32_t KEY_ESCAPE = 27;

    WindowLoop(App& app, GlView& view) : _app(app), _view(view) {}
    /// Runs until the window closes (or --frames have run); returns the exit code.
    int Run();

private:
    void Deliver(const WindowEvent& e, InputSystem& input);
    /// Saves the frame drawn as screenshot-NNN.png in the data folder (or the working folder).
    void SaveNumberedScreenshot();

    App& _app;
    GlView& _view;
    FrameMeter _meter;
    bool _quit = false;
    bool _screenshotWanted = false;
};

}  // namespace mn
