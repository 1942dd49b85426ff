/*
 * Destroys whatever destructible is found from a touched object up through its parents. The
 * trigger and collision callbacks each reduce the contact to an object, a victim and a point, then
 * pass them to KillObject, which applies the exclusions, destroys the victim and leaves the
 * effect. Nothing is remembered between contacts.
 */
#include "enemies/Kill.h"

#include "enemies/IDestructible.h"
#include "enemies/LevelFx.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void Kill::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    if (IDestructible* d = touched.GetComponentInParent<IDestructible>())
        KillObject(touched, *d, other.ClosestPoint(transform().position()));
}

void Kill::OnCollisionEnter(const Collision& collision) {
    // A collider may sit on a child of the body that moves it, so the rigidbody's object is
    // preferred, and KillObject compares that one with origin.
    GameObject& touched = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject();
    // GetContact(0) needs at least one point; a collision reported without any places the effect
    // at the object's position.
    const Vector3 contact = collision.contactCount > 0 ? collision.GetContact(0).point : touched.transform().position();
    if (IDestructible* d = touched.GetComponentInParent<IDestructible>()) KillObject(touched, *d, contact);
}

void Kill::KillObject(GameObject& touched, IDestructible& victim, const Vector3& contact) {
    if (origin.Alive() && origin.Get() == &touched) return;
    // Kill zones do not destroy through each other's colliders.
    if (touched.GetComponent<Kill>()) return;
    const Vector3 centre = transform().position();
    // Work out the parent first: the victim may be the level itself going away.
    GameObject* parent = level_fx::LevelParent(*this);
    victim.Destructible(ejection, force, centre);
    level_fx::Spawn(fx, contact, Quaternion::Identity(), parent);
}

MN_REGISTER_TYPE(Kill) {
    type.Base<QLBehaviour>()
        .Field("fx", &Kill::fx)
        .Field("ejection", &Kill::ejection)
        .Field("force", &Kill::force)
        .Field("origin", &Kill::origin);
}

}  // namespace mn
