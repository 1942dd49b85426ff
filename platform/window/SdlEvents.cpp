/*
 * Turns single SDL events into zero or more WindowEvents, with positions changed from SDL's y-down
 * window coordinates to y-up pixels. Translate fills one event and pushes it; a left mouse button
 * or a drag with it pushes the same event a second time as touch 0, so game code can follow
 * touches alone. Between events the translator remembers the sizes, the left button and the finger
 * numbers. SetSizes has to be called again when the window changes size, or mouse and finger
 * positions are scaled wrongly.
 */
#include "platform/window/SdlEvents.h"

#include <algorithm>
#include <cctype>

#include "platform/input/Keyboard.h"

namespace mn {

// Sizes are kept at 1 or more because MousePosition divides by the window's.
void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    _windowWidth = std::max(windowWidth, 1);
    _windowHeight = std::max(windowHeight, 1);
    _pixelWidth = std::max(pixelWidth, 1);
    _pixelHeight = std::max(pixelHeight, 1);
}

// Scales points to pixels and turns y over. With a 540 x 1170 window on 1080 x 2340 pixels, the
// mouse at (135, 390) becomes x = 270 and y = 2340 - 780 = 1560.
void SdlEventTranslator::MousePosition(int x, int y, WindowEvent& e) const {
    e.x = float(x) * float(_pixelWidth) / float(_windowWidth);
    e.y = float(_pixelHeight) - float(y) * float(_pixelHeight) / float(_windowHeight);
}

// Gives the number of a finger that is down, or -1 for an unknown one that is not going down now.
// With fingers 1 and 2 down, lifting the first frees its number, and the next finger to go down
// gets 1 again while the other stays 2.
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
        case SDL_APP_WILLENTERBACKGROUND: e.type = WindowEventType::WillEnterBackground; out.Push(e); return;
        case SDL_APP_DIDENTERBACKGROUND: e.type = WindowEventType::DidEnterBackground; out.Push(e); return;
        case SDL_APP_WILLENTERFOREGROUND: e.type = WindowEventType::WillEnterForeground; out.Push(e); return;
        case SDL_APP_DIDENTERFOREGROUND: e.type = WindowEventType::DidEnterForeground; out.Push(e); return;
        case SDL_APP_LOWMEMORY: e.type = WindowEventType::LowMemory; out.Push(e); return;
        case SDL_APP_TERMINATING: e.type = WindowEventType::Terminating; out.Push(e); return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // SDL numbers the buttons as ControllerButton does; others (paddles) are not used.
            if (sdl.cbutton.button >= SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1) return;
            e.type = sdl.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::ControllerButtonDown
                                                          : WindowEventType::ControllerButtonUp;
            e.button = sdl.cbutton.button;
            out.Push(e);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            if (sdl.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
            e.type = WindowEventType::ControllerAxis;
            e.axis = sdl.caxis.axis;
            // SDL's range is -32768 to 32767, so the lowest value would come out just below -1
            // without the limit. Triggers run from 0 to 32767 and give 0 to 1.
            e.value = std::max(-1.0f, float(sdl.caxis.value) / 32767.0f);
            // SDL's sticks point down for positive y; ours point up, like the screen's.
            if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || sdl.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                e.value = -e.value;
            out.Push(e);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (sdl.button.which == SDL_TOUCH_MOUSEID) return;  // a finger, reported as a touch
            const bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
            MousePosition(sdl.button.x, sdl.button.y, e);
            e.button = sdl.button.button;
            e.type = down ? WindowEventType::MouseDown : WindowEventType::MouseUp;
            out.Push(e);
            // The touch follows changes of the left button only, so TouchDown and TouchUp take
            // turns even if a second press arrives before a release. The mouse event goes out
            // first, and the touch reuses its position.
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
            // Moves without the left button held are no touch: a finger cannot hover.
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
            // Looked up before the erase below, since a lifting finger still needs its number for
            // its TouchUp.
            const int number = FingerNumber(sdl.tfinger.fingerId, down);
            if (number < 0) return;  // a finger we never saw go down
            e.touchId = number;
            // Finger positions come normalised to the window, y down.
            e.x = sdl.tfinger.x * float(_pixelWidth);
            // A finger a quarter of the way down a surface 2000 pixels high has y = 0.75 * 2000 =
            // 1500.
            e.y = (1.0f - sdl.tfinger.y) * float(_pixelHeight);
            e.type = down ? WindowEventType::TouchDown
                          : (sdl.type == SDL_FINGERUP ? WindowEventType::TouchUp : WindowEventType::TouchMove);
            // Frees the number for the next finger, and makes later motion of this one ignored.
            if (sdl.type == SDL_FINGERUP) _fingers.erase(sdl.tfinger.fingerId);
            out.Push(e);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            e.type = sdl.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
            e.key = sdl.key.keysym.sym;
            e.repeat = sdl.key.repeat != 0;
            // The range check keeps toupper to values it is defined for. Key 118 ('v') gives 'V';
            // Return (13) leaves the character 0.
            if (e.key >= 32 && e.key < 127) e.character = static_cast<char>(std::toupper(e.key));
            // SDL's arrow codes lie far above 127, so the test above passes them by and they are
            // given their characters here.
            switch (e.key) {
                case SDLK_UP: e.character = Keyboard::KEY_UP; break;
                case SDLK_DOWN: e.character = Keyboard::KEY_DOWN; break;
                case SDLK_LEFT: e.character = Keyboard::KEY_LEFT; break;
                case SDLK_RIGHT: e.character = Keyboard::KEY_RIGHT; break;
                default: break;
            }
            out.Push(e);
            return;
        }
        default: return;
    }
}

}  // namespace mn
