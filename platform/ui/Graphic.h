#pragma once
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace mn {

/// Something a screen shows: the base of images and texts. Only graphics take touches, and
/// only while active, enabled and `raycastTarget`; a button takes the touches of the graphics
/// on its object and below it.
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Whether touches stop at this graphic (false: they pass through to what lies below).
    bool raycastTarget = true;

    void SetColor(const Color& c) { color = c; }
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
};

}  // namespace mn
