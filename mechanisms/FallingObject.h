#pragma once
#include "mechanisms/Activable.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Rigidbody;

/// An object held in place (kinematic) until activated, when it drops and tumbles under physics;
/// deactivation holds it again and brings it back to where it started in one second.
class FallingObject : public Activable {
public:
    /// The object that falls; it carries the Rigidbody.
    Ref<GameObject> objectToFall;

    /// Releases the object to physics.
    void Activate() override;
    /// Holds the object again and tweens it back to its place and rotation over 1 s.
    void Deactivate() override;
    void AutomaticBehaviour() override { Activate(); }
    void ActivateStep(float) override {}

    void OnCreate() override;

    Rigidbody* body() const;
    Vector3 basePosition() const { return _posBase; }
    Vector3 baseRotation() const { return _rotBase; }

    static constexpr float RETURN_TIME = 1.0f;

private:
    Ref<Rigidbody> _rb;
    Vector3 _posBase;
    /// Euler angles in degrees.
    Vector3 _rotBase;
};

}  // namespace mn
