#pragma once
#include <cstdint>
#include <vector>

namespace mn {

enum class WindowEventType {
    Quit,
    Resized,
    MouseDown,
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    KeyDown,
    KeyUp,
    /// A game controller was plugged in; the last one was taken away.
    ControllerAdded,
    ControllerRemoved,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    /// The system's lifecycle, as a phone's reports it: the game is about to go, or has gone,
    /// to the background; is about to come back, or is back; memory is short; it is about to
    /// be ended. A desktop reports focus and minimising instead.
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    LowMemory,
    Terminating,
    /// The window lost or got back the keyboard focus; was minimised (or hidden), or shown again.
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
};

/// One thing the person did to the window. Positions are pixels of the drawing surface from
/// the bottom-left corner, y up. The mouse also reports as touch 0 while its left button is
/// held; fingers are touches 1, 2, ... (the lowest free number when they go down).
struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    float x = 0, y = 0;
    /// Touch number (touch events).
    int touchId = 0;
    /// Mouse button: 1 left, 2 middle, 3 right (mouse button events); a ControllerButton
    /// (controller button events).
    int button = 0;
    /// A ControllerAxis and its value: sticks -1..1 with y up, triggers 0..1 (ControllerAxis).
    int axis = 0;
    float value = 0;
    /// SDL key code (key events): lower-case ASCII for letters, digits and punctuation.
    int32_t key = 0;
    /// The key as a printable character, letters in upper case ('V'), the arrows as
    /// Keyboard::KEY_UP and its kin; 0 for other keys.
    char character = 0;
    /// A key event repeated by the keyboard while held.
    bool repeat = false;
    /// Size of the drawing surface in pixels (Resized).
    int width = 0, height = 0;
};

/// Events in the order they happened, until taken.
class WindowEventQueue {
public:
    void Push(const WindowEvent& e) { _events.push_back(e); }
    /// Every event so far, oldest first; the queue is empty afterwards.
    std::vector<WindowEvent> Take() {
        std::vector<WindowEvent> out;
        out.swap(_events);
        return out;
    }
    size_t size() const { return _events.size(); }

private:
    std::vector<WindowEvent> _events;
};

}  // namespace mn
