/*
 * Opens an SDL window with an OpenGL context and collects what happens to it as WindowEvents. Open
 * sets up SDL, the window and the context, and the destructor undoes whatever part of that was
 * reached. PumpEvents reads SDL's queue: size changes and controllers coming or going are dealt
 * with here, because they need the window's handles, and the rest goes through SdlEventTranslator
 * into the same queue. RefreshSize keeps the pixel size and the translator's scale in step.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/window/SdlEvents.h"

namespace mn {

// SDL's handles, defined here so that Window.h needs no SDL header. A null handle tells the
// destructor that this step was never reached.
struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool controllers = false;  // the controller subsystem is up
    std::vector<SDL_GameController*> open;
};

Window::Window() : _sdl(std::make_unique<Handles>()), _translator(std::make_unique<SdlEventTranslator>()) {}

WindowSize FitInside(int width, int height, int areaWidth, int areaHeight) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (areaWidth <= 0 || areaHeight <= 0 || (width <= areaWidth && height <= areaHeight)) return {width, height};
    // The tighter side decides: 1000 x 2000 into 800 x 1000 gives min(0.8, 0.5) = 0.5, so 500 x
    // 1000. Fractions are cut off, which keeps the result inside the area.
    const double scale = std::min(double(areaWidth) / width, double(areaHeight) / height);
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale))};
}

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
    // Fingers are reported as fingers only, not also as a pretend mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SDL counts the starts of a subsystem, so this one needs exactly one matching
    // SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("window: no display to open a window on (") + SDL_GetError() + ")"};

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    WindowSize size{std::max(settings.width, 1), std::max(settings.height, 1)};
    SDL_Rect usable{};
    if (settings.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // The usable area still holds the window's title bar and frame.
        constexpr int FRAME = 48;
        // A usable area of 1920 x 1080 leaves 1896 x 1032 for the window's contents.
        size = FitInside(size.width, size.height, usable.w - FRAME / 2, usable.h - FRAME);
    }
    w->_sdl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.width, size.height, flags);
    if (!w->_sdl->window) {
        // Copied before the quit, which could replace SDL's message. The quit is done by hand
        // because the destructor does it only when there is a window.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{"window: cannot open a " + std::to_string(settings.width) + " x " + std::to_string(settings.height) +
                     " OpenGL window (" + why + ")"};
    }
    w->_sdl->context = SDL_GL_CreateContext(w->_sdl->window);
    // Here the window exists, so the destructor of w closes it and quits the video subsystem.
    if (!w->_sdl->context)
        return Error{std::string("window: the display offers no ") +
                     (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SDL_GetError() + ")"};
    SDL_GL_MakeCurrent(w->_sdl->window, w->_sdl->context);
    if (settings.vsync) SDL_GL_SetSwapInterval(1);
    else SDL_GL_SetSwapInterval(0);
    // Gives width(), height() and the translator real sizes before the first event is read.
    w->RefreshSize();
    // Controllers are a bonus: without them the keyboard, the mouse and touches still play.
    // SDL reports the ones already plugged in as added, on the first pump.
    w->_sdl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return w;
}

// Takes things down in reverse: controllers before their subsystem, the context before its window,
// the window before the video subsystem.
Window::~Window() {
    for (SDL_GameController* c : _sdl->open) SDL_GameControllerClose(c);
    if (_sdl->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    KeepGlDriverLoadedForLeakReports();
    if (_sdl->context) SDL_GL_DeleteContext(_sdl->context);
    if (_sdl->window) {
        SDL_DestroyWindow(_sdl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// On a dense screen SDL's window size is in points and the drawable size in pixels, so the two can
// differ; the translator needs both.
void Window::RefreshSize() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_sdl->window, &ww, &wh);
    SDL_GL_GetDrawableSize(_sdl->window, &pw, &ph);
    _pixelWidth = std::max(pw, 1);
    _pixelHeight = std::max(ph, 1);
    _translator->SetSizes(ww, wh, _pixelWidth, _pixelHeight);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(_sdl->window, _sdl->context);
    // Framebuffer 0 is the window's own; without this, drawing would go on into a framebuffer
    // object left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Window::Present() { SDL_GL_SwapWindow(_sdl->window); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(_sdl->window, title.c_str()); }

// Each controller opened is announced, but a removal only when none is left: with two plugged in,
// taking one away pushes nothing.
void Window::ControllerPlugged(bool added, int which) {
    WindowEvent out;
    if (added) {
        SDL_GameController* c = SDL_GameControllerOpen(which);
        if (!c) return;
        _sdl->open.push_back(c);
        out.type = WindowEventType::ControllerAdded;
        _queue.Push(out);
        return;
    }
    auto& open = _sdl->open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        // Device indices shift as controllers come and go, so an open one is found by its instance
        // id.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != which) continue;
        SDL_GameControllerClose(*it);
        // The erase makes the iterator invalid, so the loop must not go on after it.
        open.erase(it);
        if (open.empty()) {
            out.type = WindowEventType::ControllerRemoved;
            _queue.Push(out);
        }
        return;
    }
}

void Window::WaitEvents(int milliseconds) {
    // Without an event to fill, SDL only waits: what came stays queued for PumpEvents.
    SDL_WaitEventTimeout(nullptr, milliseconds);
    PumpEvents();
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            const int oldW = _pixelWidth, oldH = _pixelHeight;
            // Done before later events are translated, so that their positions use the new size.
            RefreshSize();
            // SDL may report a size change that leaves the pixels as they were; that pushes no
            // Resized.
            if (_pixelWidth != oldW || _pixelHeight != oldH) {
                WindowEvent r;
                r.type = WindowEventType::Resized;
                r.width = _pixelWidth;
                r.height = _pixelHeight;
                _queue.Push(r);
            }
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            ControllerPlugged(e.type == SDL_CONTROLLERDEVICEADDED, e.cdevice.which);
            continue;
        }
        const size_t before = _queue.size();
        _translator->Translate(e, _queue);
        if (_queue.size() > before && e.type == SDL_QUIT) _quitRequested = true;
        // Closing the last window normally makes SDL send a quit as well, so two Quit events can
        // be queued for one close. The flag is simply set again, and nothing here clears it.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) _quitRequested = true;
    }
}

}  // namespace mn
