#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "enemies/IDestructible.h"
#include "platform/scene/GameObject.h"

namespace mn {

class BoxCollider;
class Rigidbody;

/// A wall of kinematic pieces that falls apart, once, when a kill zone touches it. The
/// WallBreak object stays, without its collider.
class WallBreak : public QLBehaviour, public IDestructible {
public:
    /// The wall made of rigid pieces, copied as this object's child at creation.
    Ref<GameObject> _wall;
    Ref<GameObject> _distortion;
    Ref<GameObject> _dust;

    /// Breaks the wall; the arguments are not used.
    void Destructible(bool ejection, int force, Vector3 forceSource) override;
    bool broken() const { return _once; }
    GameObject* wallCopy() const { return _iWall.Get(); }
    const std::vector<Ref<Rigidbody>>& pieces() const { return _fractures; }

    void OnCreate() override;

private:
    Ref<GameObject> _iWall;
    std::vector<Ref<Rigidbody>> _fractures;
    Ref<BoxCollider> _box;
    bool _once = false;
};

/// A wooden crate that breaks into pieces, once, when a kill zone touches it.
class SimpleBreak : public QLBehaviour, public IDestructible {
public:
    Ref<GameObject> _fractureGO;
    Ref<GameObject> _distortion;
    Ref<GameObject> _dust;

    /// Breaks the crate; the arguments are not used.
    void Destructible(bool ejection, int force, Vector3 forceSource) override;
    bool broken() const { return _once; }
    GameObject* fractures() const { return _iFractures.Get(); }

    void OnCreate() override;

private:
    Ref<GameObject> _iFractures;
    Ref<BoxCollider> _collider;
    Ref<Rigidbody> _rb;
    bool _once = false;
};

}  // namespace mn
