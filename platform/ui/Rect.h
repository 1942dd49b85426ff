#pragma once
#include "platform/math/Vector2.h"

namespace mn {

/// An axis-aligned rectangle in screen pixels: origin bottom-left, y up.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Minimum edges inclusive, maximum edges exclusive, so neighbours never both contain a point.
    /// An empty rectangle contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

/// Margins of the screen that the system covers (a notch, rounded corners, a home bar), in
/// screen pixels from each edge.
struct ScreenInsets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;

    constexpr bool empty() const { return top == 0 && right == 0 && bottom == 0 && left == 0; }
};

}  // namespace mn
