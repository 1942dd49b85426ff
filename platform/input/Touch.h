#pragma once
#include "platform/math/Vector2.h"

namespace mn {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// One finger event. Positions are screen pixels with the origin at the bottom-left and y up,
/// so a finger moving up has a growing y. The mouse is the touch with id MOUSE_ID.
struct Touch {
    static constexpr int MOUSE_ID = 0;

    int id = MOUSE_ID;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
};

/// Screen position (y up) of a point given in window pixels (y down), for a screen `height`
/// pixels tall.
constexpr Vector2 ScreenFromWindow(Vector2 window, float height) { return {window.x, height - window.y}; }

}  // namespace mn
