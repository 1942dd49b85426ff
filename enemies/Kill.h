#pragma once
#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class IDestructible;

/// A kill zone on a blade, a bullet, an explosion or a deadly floor: whatever destructible it
/// touches (by trigger or by collision) is destroyed. It acts on every contact.
class Kill : public QLBehaviour {
public:
    /// Effect created at the contact point of each kill (optional).
    Ref<GameObject> fx;
    /// Passed to the victim: throw its ragdoll, with this impulse, from the zone's position.
    bool ejection = false;
    int force = 0;
    /// An object the zone never hurts (the enemy that holds the blade).
    Ref<GameObject> origin;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void KillObject(GameObject& touched, IDestructible& victim, const Vector3& contact);
};

}  // namespace mn
