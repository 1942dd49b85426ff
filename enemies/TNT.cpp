/*
 * A hard landing, the explicit trigger or a call through the destructible interface all lead to
 * the same explosion, which runs once. It spawns the effects and the broken pieces, then hides the
 * crate instead of destroying it, because the growing blast is its child and would go with it.
 * Timed removals clear the crate and the pieces afterwards.
 */
#include "enemies/TNT.h"

#include "core/Cam.h"
#include "enemies/LevelFx.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

namespace {
constexpr float EXPLOSION_GROWTH = 5;
constexpr float EXPLOSION_TIME = 0.5f;
constexpr float PIECES_LIFETIME = 2;
constexpr float PIECES_SHRINK_TIME = 1;
}  // namespace

void TNT::OnCreate() {
    QLBehaviour::OnCreate();
    _collider = GetComponent<BoxCollider>();
    _rb = GetComponent<Rigidbody>();
    _meshR = GetComponent<MeshRenderer>();
    _explosion = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
}

void TNT::OnFixedStep() {
    if (Rigidbody* rb = _rb.Get()) _fallSpeed = rb->velocity().y;
}

void TNT::OnCollisionEnter(const Collision&) {
    // Both speeds are negative when falling: -2 is below -0.9 and explodes, -0.5 does not. Without
    // a body there is no fall to judge.
    if (_rb.Alive() && _fallSpeed < FALL_SPEED) Destructible(false, 0, Vector3::Zero());
}

void TNT::Destructible() {
    // Set before the call, so that the guard there lets an unbreakable crate through.
    _activate = true;
    Destructible(false, 0, Vector3::Zero());
}

void TNT::Destructible(bool, int, Vector3) {
    if (_once || (_unbreakable && !_activate)) return;
    const Vector3 position = transform().position();
    GameObject* level = level_fx::LevelParent(*this);
    level_fx::Spawn(_distortion, position, Quaternion::Identity(), level);
    level_fx::Spawn(_dust, position, Quaternion::Identity(), level);
    level_fx::PlaySound(*this, "Explosion");
    _iFractures = level_fx::Spawn(_fractureGO, position, transform().rotation(), level);
    if (Cam* c = cam()) c->CamShakeHeavy();

    // From here on further hits return at the guard, and the crate no longer shows, moves or
    // collides while the blast plays.
    _once = true;
    if (MeshRenderer* r = _meshR.Get()) r->SetEnabled(false);
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
    if (BoxCollider* box = _collider.Get()) box->SetEnabled(false);

    Ref<GameObject> crate(&gameObject());
    if (GameObject* blast = _explosion.Get()) {
        blast->SetActive(true);
        // The target is worked out from the x scale alone: a blast at 0.4 grows to 2.
        const float to = blast->transform().localScale().x * EXPLOSION_GROWTH;
        Tween::Scale(blast->transform(), to, EXPLOSION_TIME).OnComplete([crate] {
            if (GameObject* o = crate.Get())
                if (Scene* s = o->scene()) s->Destroy(o);
        });
    } else {
        // Without a blast child, the crate goes after the same half second.
        level_fx::DestroyAfter(gameObject(), EXPLOSION_TIME);
    }

    if (GameObject* pieces = _iFractures.Get()) {
        // The pieces shrink almost to nothing in the first second and are removed a second later.
        level_fx::DestroyAfter(*pieces, PIECES_LIFETIME);
        for (const auto& child : pieces->children()) Tween::Scale(child->transform(), 0.01f, PIECES_SHRINK_TIME);
    }
}

MN_REGISTER_TYPE(TNT) {
    type.Base<QLBehaviour>()
        .Field("_fractureGO", &TNT::_fractureGO)
        .Field("_distortion", &TNT::_distortion)
        .Field("_dust", &TNT::_dust)
        .Field("_unbreakable", &TNT::_unbreakable)
        .Operation("Destructible", static_cast<void (TNT::*)()>(&TNT::Destructible));
}

}  // namespace mn
