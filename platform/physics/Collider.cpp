/*
 * Ties a collider's life as a component to its registration in the physics world. Enabling adds it
 * to the scene's PhysicsWorld, disabling or destroying removes it, and changes in between are
 * passed on only while _world is set. Setters called before that just store their value.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone through OnDisabled; the shape must not outlive its use by the backend.
    if (_world) _world->RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (!_world) return;
    // The world's trigger count covers registered colliders only, so it moves here just for a real
    // change on a registered one; the early returns above keep it from drifting.
    _world->_triggerCount += trigger ? 1 : -1;
    _world->MarkDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The stored owner holds only once binding is done. While unregistered or dirty, the search
    // below runs instead, from this object upwards, so a body on the same object wins over one on
    // a parent. Disabled bodies and those about to be destroyed are passed over.
    if (_world && !_dirty) return _owner;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->IsActiveAndEnabled() && !b->IsDestroyRequested())
                return b;
    return nullptr;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const { return ClosestPointImpl(position); }

Bounds Collider::bounds() const { return BoundsImpl(); }

void Collider::AppendTriangles(std::vector<Vector3>&, std::vector<int>&) const {}

void Collider::SizeChanged() {
    if (_world) _world->ColliderChanged(*this, false);
}

// Passing true asks for a new shape from MakeShape; SizeChanged passes false to keep the present
// one.
void Collider::ShapeKindChanged() {
    if (_world) _world->ColliderChanged(*this, true);
}

void Collider::OnEnabled() {
    if (Scene* s = gameObject().scene()) s->Service<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisabled() {
    if (_world) _world->RemoveCollider(*this, true);
}

void Collider::Describe(TypeBuilder<Collider>& type) { type.Field("isTrigger", &Collider::_isTrigger); }

MN_REGISTER_TYPE(Collider) { Collider::Describe(type); }

// ---- plain types -------------------------------------------------------------------------

GameObject& Collision::gameObject() const { return collider->gameObject(); }

Transform& Collision::transform() const { return collider->transform(); }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace mn
