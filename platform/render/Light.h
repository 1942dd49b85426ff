#pragma once
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace mn {

/// The sun: a directional light shining along its object's forward axis, without shadows.
/// When several are active, the first one created lights the scene.
class Light : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 1;

    void OnCreate() override;
};

/// The look of the whole scene: the ambient light that reaches every surface and a linear
/// distance fog. When several are active, the first one created is used; with none, the
/// defaults below apply and there is no fog.
class RenderSettings : public Behaviour {
public:
    Color ambientColor{0.38f, 0.40f, 0.46f, 1};
    bool fog = false;
    Color fogColor{0.62f, 0.70f, 0.80f, 1};
    /// Distances from the camera where the fog starts and where it hides everything.
    float fogStart = 15;
    float fogEnd = 60;

    void OnCreate() override;
};

}  // namespace mn
