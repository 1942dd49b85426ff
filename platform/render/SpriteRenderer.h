#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace mn {

/// How a sprite name is drawn: there is no sprite art, so names map to simple shapes.
enum class SpriteShape { Square, SoftDisc, Disc, Ring };

/// A picture at its object's position that always faces the camera. Its side is `size`
/// world units times the object's scale (x across, y up).
class SpriteRenderer : public Behaviour {
public:
    /// Names containing "Glow", "Particle", "Smoke" or "Soft" draw a soft disc, "Circle" or
    /// "Dot" a disc, "Ring" a ring; anything else a square.
    std::string sprite;
    Color color = Color::White();
    float size = 1;
    /// Lies in its object's x-z plane (a mark on the ground, a shadow) instead of facing the
    /// camera: x across along the object's right axis, y along its forward axis.
    bool flat = false;

    static SpriteShape ShapeOf(const std::string& spriteName);

    void OnCreate() override;
};

}  // namespace mn
