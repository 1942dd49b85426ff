#include "platform/window/SdlEvents.h"

#include <algorithm>
#include <cctype>

namespace mn {

void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    _windowWidth = std::max(windowWidth, 1);
    _windowHeight = std::max(windowHeight, 1);
    _pixelWidth = std::max(pixelWidth, 1);
    _pixelHeight = std::max(pixelHeight, 1);
}

void SdlEventTranslator::MousePosition(int x, int y, WindowEvent& e) const {
    e.x = float(x) * float(_pixelWidth) / float(_windowWidth);
    e.y = float(_pixelHeight) - float(y) * float(_pixelHeight) / float(_windowHeight);
}

int SdlEventTranslator::FingerNumber(SDL_FingerID finger, bool down) {
    auto it = _fingers.find(finger);
    if (it != _fingers.end()) return it->second;
    if (!down) return -1;
    // The lowest number not in use; 0 belongs to the mouse.
    int n = 1;
    while (std::any_of(_fingers.begin(), _fingers.end(), [n](const auto& f) { return f.second == n; })) ++n;
    _fingers[finger] = n;
    return n;
}

void SdlEventTranslator::Translate(const SDL_Event& sdl, WindowEventQueue& out) {
    WindowEvent e;
    switch (sdl.type) {
        case SDL_QUIT:
            e.type = WindowEventType::Quit;
            out.Push(e);
            return;
        case SDL_WINDOWEVENT:
            switch (sdl.window.event) {
                case SDL_WINDOWEVENT_CLOSE: e.type = WindowEventType::Quit; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: e.type = WindowEventType::FocusLost; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = WindowEventType::FocusGained; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: e.type = WindowEventType::Minimized; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: e.type = WindowEventType::Restored; break;
                // Resizes are reported by the window, which knows the new pixel size.
                default: return;
            }
            out.Push(e);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (sdl.button.which == SDL_TOUCH_MOUSEID) return;  // a finger, reported as a touch
            const bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
            MousePosition(sdl.button.x, sdl.button.y, e);
            e.button = sdl.button.button;
            e.type = down ? WindowEventType::MouseDown : WindowEventType::MouseUp;
            out.Push(e);
            if (sdl.button.button == SDL_BUTTON_LEFT && down != _leftDown) {
                _leftDown = down;
                e.type = down ? WindowEventType::TouchDown : WindowEventType::TouchUp;
                e.touchId = 0;
                out.Push(e);
            }
            return;
        }
        case SDL_MOUSEMOTION:
            if (sdl.motion.which == SDL_TOUCH_MOUSEID) return;
            MousePosition(sdl.motion.x, sdl.motion.y, e);
            e.type = WindowEventType::MouseMove;
            out.Push(e);
            if (_leftDown) {
                e.type = WindowEventType::TouchMove;
                e.touchId = 0;
                out.Push(e);
            }
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = sdl.type == SDL_FINGERDOWN;
            const int number = FingerNumber(sdl.tfinger.fingerId, down);
            if (number < 0) return;  // a finger we never saw go down
            e.touchId = number;
            // Finger positions come normalised to the window, y down.
            e.x = sdl.tfinger.x * float(_pixelWidth);
            e.y = (1.0f - sdl.tfinger.y) * float(_pixelHeight);
            e.type = down ? WindowEventType::TouchDown
                          : (sdl.type == SDL_FINGERUP ? WindowEventType::TouchUp : WindowEventType::TouchMove);
            if (sdl.type == SDL_FINGERUP) _fingers.erase(sdl.tfinger.fingerId);
            out.Push(e);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            e.type = sdl.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
            e.key = sdl.key.keysym.sym;
            e.repeat = sdl.key.repeat != 0;
            if (e.key >= 32 && e.key < 127) e.character = static_cast<char>(std::toupper(e.key));
            out.Push(e);
            return;
        }
        default: return;
    }
}

}  // namespace mn
