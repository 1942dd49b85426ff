#pragma once
#include "core/QLBehaviour.h"
#include "enemies/IDestructible.h"
#include "platform/scene/GameObject.h"

namespace mn {

class BoxCollider;
class MeshRenderer;
class Rigidbody;

/// An explosive crate: blows up once when a kill zone touches it, when it lands hard, or on its
/// explicit trigger. Its explosion (child 0) grows for 0.5 s and carries the kill zone that
/// hurts the surroundings, so explosions chain.
class TNT : public QLBehaviour, public IDestructible {
public:
    /// Falling faster than this (vertical speed, m/s) when it hits something sets it off.
    static constexpr float FALL_SPEED = -0.9f;

    Ref<GameObject> _fractureGO;
    Ref<GameObject> _distortion;
    Ref<GameObject> _dust;
    /// Explodes only through the explicit trigger.
    bool _unbreakable = false;

    /// The explicit trigger, wired by the level: explodes even when unbreakable.
    void Destructible();
    /// The explosion; the arguments are not used.
    void Destructible(bool ejection, int force, Vector3 forceSource) override;
    bool exploded() const { return _once; }
    /// The broken crate, once exploded.
    GameObject* fractures() const { return _iFractures.Get(); }

    void OnCreate() override;
    void OnFixedStep() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Ref<MeshRenderer> _meshR;
    Ref<GameObject> _iFractures;
    Ref<GameObject> _explosion;
    Ref<BoxCollider> _collider;
    Ref<Rigidbody> _rb;
    bool _activate = false;
    bool _once = false;
    /// Vertical speed before the last physics step: contacts arrive with the impact resolved.
    float _fallSpeed = 0;
};

}  // namespace mn
