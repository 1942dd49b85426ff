#pragma once
#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class Camera;
class Character;
struct Collision;

/// Holder of the view: follows the camera of the current gamepad rig and shakes it.
class Cam : public QLBehaviour {
public:
    /// Direction changes of every shake, over its whole duration.
    static constexpr int SHAKE_VIBRATIONS = 10;

    /// The camera of the current rig; empty until the first rig is bound (or when it has none).
    Ref<Camera> qlCamera;

    /// Shakes the camera's local position in its parent's x-y plane for `duration` seconds, up
    /// to `strength` metres, fading out; when the shake ends the camera is back at its base.
    void CamShake(float duration = 1, float strength = 1);
    void CamShakeMini() { CamShake(0.1f, 0.05f); }
    void CamShakeLight() { CamShake(0.2f, 0.2f); }
    void CamShakeHeavy() { CamShake(0.5f, 0.5f); }

    /// The camera's local position taken when its rig was bound.
    Vector3 basePosition() const { return _basePos; }

    void OnCreate() override;
    /// Catches up when the player was not in the scene yet at creation.
    void OnFirstFrame() override;

private:
    /// Rig-change handler: takes the first camera among the rig's active descendants.
    void BindRig(Character* rig);

    void Subscribe();

    Vector3 _basePos;
    bool _subscribed = false;
};

/// Shakes the camera when its object hits something: once, or at every collision.
class ImpactCamShake : public QLBehaviour {
public:
    bool oneTimeOnly = true;

    /// The impact shake (0.2 s, 0.2 m) on the registry's Cam.
    void Imapct();
    bool hasShaken() const { return _hasShake; }

    void OnCollisionEnter(const Collision& collision) override;

private:
    bool _hasShake = false;
};

}  // namespace mn
