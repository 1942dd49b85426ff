/*
 * Fire takes the player's controlled enemy, seats it and starts three things that run side by
 * side: the shooting routine, the gun's recoil tween and the timer in OnUpdate. When the timer
 * passes FIRING_TIME, StopTurret sets _dead, which ends both the timer and the routine, then kills
 * the gunner and the recoil. OnCreate must have run first, as it finds the gun, seat and flash by
 * their child positions.
 */
#include "enemies/Turret.h"

#include "enemies/AIEnemy.h"
#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "player/InteractionController.h"
#include "player/Player.h"

namespace mn {

void Turret::OnCreate() {
    QLBehaviour::OnCreate();
    GameObject* gun = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
    _turret = gun;
    _anim = gun ? gun->GetComponent<Animator>() : nullptr;
    if (Transform* muzzle = _shootPoint.Get(); muzzle && muzzle->childCount() > 0)
        _flashFX = muzzle->GetChild(0)->GetComponent<ParticleSystem>();
    _renderer.clear();
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) _renderer.emplace_back(r);
    // The seat is the gun's third child, so reordering the gun's children moves the gunner
    // elsewhere.
    _sitPos = gun && gun->childCount() > 2 ? &gun->GetChild(2)->transform() : nullptr;
}

void Turret::Fire() {
    Player* p = player();
    Enemy* e = p ? p->Target() : nullptr;
    if (!e) return;
    Seat(*e);
    _activate = true;
    if (Animator* a = _anim.Get()) a->SetTrigger("Launch");
    StartRoutine(ShootingSequence());
    if (GameObject* gun = _turret.Get())
        Tween::MoveLocalZ(gun->transform(), -0.25f, 0.2f).SetLoops(-1, LoopType::Yoyo);
}

void Turret::Seat(Enemy& e) {
    _myEnemy = &e;
    // The body is frozen so that physics does not pull the gunner out of the seat.
    if (Rigidbody* rb = e.rb() ? e.rb() : e.GetComponent<Rigidbody>()) rb->SetConstraints(RigidbodyConstraints::FREEZE_ALL);
    // Only the colliders in play: the ragdoll waits inactive with its own, which it needs
    // when the gunner dies and it is thrown.
    for (Collider* c : e.gameObject().GetComponentsInChildren<Collider>(false)) c->SetEnabled(false);
    if (CapsuleCollider* capsule = e.GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (Transform* seat = _sitPos.Get()) {
        e.transform().SetParent(seat, true);
        Tween::JumpLocal(e.transform(), Vector3::Zero(), 3, 1, 1);
    }
    e.Sit();
    e.SetEnabled(false);
    AIEnemy* ai = e.GetComponent<AIEnemy>();
    // The agent is reached through the AI component when there is one, so this comes before that
    // component is destroyed below.
    if (NavMeshAgent* agent = ai ? ai->navMeshAgent.Get() : e.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    if (InteractionController* ic = e.interactionController.Get()) ic->SetEnabled(false);
    if (ai)
        if (Scene* s = gameObject().scene()) s->Destroy(ai);
    // Set after the parenting, so the rotation is relative to the seat and the gunner faces the
    // way the seat does.
    e.transform().SetLocalRotation(Quaternion::Identity());
}

Routine Turret::ShootingSequence() {
    // A shot whose wait has begun is still fired when the turret dies meanwhile.
    while (!_dead) {
        // Waiting comes first, so the first bullet leaves 0.1 s after Fire, not at once.
        co_await Wait::Seconds(SHOT_INTERVAL);
        Shoot();
    }
}

void Turret::Shoot() {
    Transform* muzzle = _shootPoint.Get();
    GameObject* gun = _turret.Get();
    if (!muzzle || !gun) return;
    GameObject* bullet = level_fx::Spawn(_bullet, muzzle->position(), gun->transform().rotation(),
                                         level_fx::LevelParent(*this));
    if (bullet) {
        // Straight out of the muzzle along the gun's aim.
        const Vector3 to = bullet->transform().position() + bullet->transform().forward() * BULLET_RANGE;
        // The bullet may be destroyed before its flight ends, so the callback resolves it again
        // instead of keeping a raw pointer.
        Ref<GameObject> shot(bullet);
        Tween::MovePosition(bullet->transform(), to, BULLET_FLIGHT).OnComplete([shot] {
            if (GameObject* b = shot.Get())
                if (Scene* s = b->scene()) s->Destroy(b);
        });
    }
    if (ParticleSystem* flash = _flashFX.Get()) {
        // Stopped first, so that a flash still playing from the last shot starts over.
        flash->Stop();
        flash->Play();
    }
}

void Turret::OnUpdate() {
    if (!_activate || _dead) return;
    _timer += Time::deltaTime();
    if (_timer > FIRING_TIME) StopTurret();
}

void Turret::StopTurret() {
    // Set first: it keeps OnUpdate from stopping the turret a second time and lets the shooting
    // loop end.
    _dead = true;
    const Vector3 position = transform().position();
    if (Enemy* e = _myEnemy.Get()) e->Destructible(true, 1000, position);
    level_fx::Spawn(_autoExplode, position + Vector3(0, 2, 0), Quaternion::Identity(), level_fx::LevelParent(*this));
    if (GameObject* gun = _turret.Get()) Tween::KillTarget(gun->transform());
    if (Animator* a = _anim.Get()) a->SetTrigger("Dead");
    // Each renderer keeps its number of material slots: three slots become three copies of
    // _deathMat, and an empty list gets one. The renderers were gathered at creation, so the
    // gunner's are not among them.
    for (const auto& r : _renderer)
        if (MeshRenderer* mr = r.Get()) mr->materials.assign(std::max<size_t>(1, mr->materials.size()), _deathMat);
}

MN_REGISTER_TYPE(Turret) {
    type.Base<QLBehaviour>()
        .Field("_bullet", &Turret::_bullet)
        .Field("_shootPoint", &Turret::_shootPoint)
        .Field("_autoExplode", &Turret::_autoExplode)
        .Field("_deathMat", &Turret::_deathMat)
        .Operation("Fire", &Turret::Fire);
}

}  // namespace mn
