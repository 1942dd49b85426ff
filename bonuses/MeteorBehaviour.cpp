#include "bonuses/MeteorBehaviour.h"

#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void MeteorBehaviour::LaunchVolley(const Ref<GameObject>& meteor, const Vector3& target, GameObject* parent) {
    const Vector3 above = target + Vector3(0, VOLLEY_HEIGHT, 0);
    for (int k = 0; k < VOLLEY_SIZE; ++k) {
        Vector3 offset;
        if (k > 0) {
            offset = Random::InsideUnitSphere() * VOLLEY_SPREAD;
            offset.y += static_cast<float>(Random::Range(1, 10));
        }
        level_fx::Spawn(meteor, above + offset, Quaternion::Identity(), parent);
    }
}

void MeteorBehaviour::OnFirstFrame() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0, -_startSpeed, 0));
}

void MeteorBehaviour::OnTriggerEnter(Collider& other) {
    // Contacts gathered in the same step as the one that set it off come after the burst; and
    // one still falling when its level goes (a level won, the next one built where it falls)
    // goes with it, harming nothing.
    if (_exploded || gameObject().IsDestroyRequested()) return;
    GameObject& o = other.gameObject();
    if (o.GetComponent<MeteorBehaviour>()) return;
    if (Enemy* e = o.GetComponent<Enemy>()) e->Die(true, BLAST_FORCE, transform().position());
    Explode();
}

void MeteorBehaviour::Explode() {
    _exploded = true;
    const Vector3 here = transform().position();
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
    level_fx::DestroyAfter(gameObject(), LINGER);
    level_fx::PlaySound(*this, "Meteor", 0.5f);
    level_fx::Spawn(_fxExplosion, here, Quaternion::Identity(), level_fx::LevelParent(*this));
    // The enemy hit directly is in the blast too, and dies a second time.
    for (Collider* c : Physics::OverlapSphere(here, BLAST_RADIUS))
        if (Enemy* e = c->gameObject().GetComponent<Enemy>()) e->Die(true, BLAST_FORCE, here);
}

MN_REGISTER_TYPE(MeteorBehaviour) {
    type.Base<QLBehaviour>()
        .Field("_startSpeed", &MeteorBehaviour::_startSpeed)
        .Field("_fxExplosion", &MeteorBehaviour::_fxExplosion);
}

}  // namespace mn
