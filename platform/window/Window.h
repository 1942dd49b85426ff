#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/window/GlSurface.h"
#include "platform/window/WindowEvent.h"

namespace mn {

class SdlEventTranslator;

/// How a window opens. The game is played upright, like on a phone.
struct WindowSettings {
    std::string title = "Marionette";
    int width = 540;
    int height = 1170;
    bool resizable = true;
    /// Waits for the display's refresh when presenting.
    bool vsync = true;
    /// A hidden window still draws and reads back (tests that must not pop up).
    bool hidden = false;
    /// An OpenGL ES 3.0 context (what phones have) instead of OpenGL 3.3 core.
    bool gles = false;
    /// Shrinks the window, keeping its aspect, until it fits the display's usable area (the
    /// screen less task bars and docks, less room for the title bar).
    bool fitDisplay = false;
};

/// The largest size of the aspect of `width` x `height`, no larger than it, that fits inside
/// `areaWidth` x `areaHeight` (at least 1 x 1; unchanged when the area is not positive).
struct WindowSize {
    int width, height;
};
WindowSize FitInside(int width, int height, int areaWidth, int areaHeight);

/// A desktop window with an OpenGL 3.3 core (or ES 3.0) context, through SDL. PumpEvents turns
/// what the person and the system do (quit, resize, mouse, fingers, keys, game controllers,
/// focus and the app lifecycle) into WindowEvents for the input layer.
class Window : public GlSurface {
public:
    /// Opens the window and makes its context current. Fails with the reason when there is
    /// no display or the display offers no such context.
    static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const override { return _pixelWidth; }
    int height() const override { return _pixelHeight; }
    void MakeCurrent() override;
    void Present() override;
    bool IsOffscreen() const override { return false; }

    /// Reads every pending SDL event into the queue.
    void PumpEvents();
    /// Waits up to `milliseconds` for an event (a hidden game has nothing else to do), then
    /// reads every pending one.
    void WaitEvents(int milliseconds);
    /// Every event pumped so far, oldest first.
    std::vector<WindowEvent> TakeEvents() { return _queue.Take(); }
    WindowEventQueue& events() { return _queue; }
    /// The person asked to close the window.
    bool quitRequested() const { return _quitRequested; }
    void SetTitle(const std::string& title);

private:
    Window();
    void RefreshSize();
    /// Opens a controller plugged in, closes one taken away.
    /// `which`: the device index of one added, the instance id of one removed (SDL's numbers).
    void ControllerPlugged(bool added, int which);

    struct Handles;
    std::unique_ptr<Handles> _sdl;
    std::unique_ptr<SdlEventTranslator> _translator;
    WindowEventQueue _queue;
    int _pixelWidth = 0, _pixelHeight = 0;
    bool _quitRequested = false;
};

}  // namespace mn
