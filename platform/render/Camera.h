#pragma once
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace mn {

/// A viewpoint the scene is drawn from: its object's position and rotation, looking along
/// its forward axis. The scene is drawn from the active camera: among the enabled cameras on
/// active objects, the one with the highest `depth`; of equal depths, the one created first.
class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    /// Distances in world units from the camera to the nearest and farthest things drawn.
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Colour of the background where nothing is drawn.
    Color clearColor{0.36f, 0.52f, 0.72f, 1};
    /// Priority among cameras: the highest enabled one draws.
    float depth = 0;

    /// World to view space: the inverse of the camera's placement (scale left out).
    Matrix4x4 ViewMatrix() const;
    /// View to clip space for a screen of `aspect` = width / height.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    /// Screen pixels of a world point (origin bottom-left, y up) on a width x height screen;
    /// z is the distance in front of the camera along its forward axis (negative: behind it).
    Vector3 WorldToScreenPoint(Vector3 world, float width, float height) const;
    /// The unit direction from the camera through a screen pixel (origin bottom-left, y up).
    Vector3 ScreenPointToDirection(Vector2 screen, float width, float height) const;

    void OnCreate() override;
};

}  // namespace mn
