#pragma once
// Backend header: turns SDL events into window events. Only platform/window and its tests
// include it; the game sees WindowEvent.
#include <SDL.h>

#include <map>

#include "platform/window/WindowEvent.h"

namespace mn {

/// Keeps what the translation needs between events: the surface size, the left mouse button
/// and the numbers given to fingers that are down.
class SdlEventTranslator {
public:
    /// `windowWidth` x `windowHeight` is the window in SDL's (point) coordinates; the drawing
    /// surface may have more pixels on dense screens.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Appends what `e` means to `out`; events of no interest add nothing.
    void Translate(const SDL_Event& e, WindowEventQueue& out);

    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }

private:
    void MousePosition(int x, int y, WindowEvent& e) const;
    int FingerNumber(SDL_FingerID finger, bool down);

    int _windowWidth = 1, _windowHeight = 1, _pixelWidth = 1, _pixelHeight = 1;
    bool _leftDown = false;
    std::map<SDL_FingerID, int> _fingers;
};

}  // namespace mn
