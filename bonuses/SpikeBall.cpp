/*
 * Turns the controlled enemy into a spiked ball and steers it. SetBall puts a copy of the ball
 * under the enemy, hides its model and widens its capsule; Move, StopMove and Jump then drive that
 * ball through its Move flag and Roll. SpikeBallBehaviour does the rest by itself: it spins while
 * the flag is set, kills other enemies that enter its trigger, and kills its own enemy after
 * IDLE_DEATH seconds without rolling or control. _ball holds just the latest ball, so earlier ones
 * get no more commands but keep their own idle clocks.
 */
#include "bonuses/SpikeBall.h"

#include "bonuses/ExtraAction.h"
#include "enemies/Enemy.h"
#include "enemies/Kill.h"
#include "enemies/LevelFx.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

// ---- the bonus ---------------------------------------------------------------------------------

void SpikeBall::Activate() {
    extra_action::Bind(*this, &SpikeBall::SetBall);
    if (Player* p = player()) {
        p->OnMove.AddListener(this, &SpikeBall::Move);
        p->OnStopMove.AddListener(this, &SpikeBall::StopMove);
        p->OnJump.AddListener(this, &SpikeBall::Jump);
    }
}

void SpikeBall::Deactivate() {
    extra_action::Unbind(*this, &SpikeBall::SetBall);
    if (Player* p = player()) {
        p->OnMove.RemoveListener(this, &SpikeBall::Move);
        p->OnStopMove.RemoveListener(this, &SpikeBall::StopMove);
        p->OnJump.RemoveListener(this, &SpikeBall::Jump);
    }
}

SpikeBallBehaviour* SpikeBall::ball() const { return _ball.Get(); }

void SpikeBall::SetBall() {
    Player* p = player();
    Enemy* target = p ? p->Target() : nullptr;
    if (!target) {
        _lastEnemy.Reset();
        return;
    }
    if (_lastEnemy.Get() == target) return;  // an enemy mutates once
    _lastEnemy = target;
    Scene* scene = gameObject().scene();
    const GameObject* original = _spikeBallPrefab.Get();
    if (scene && original) {
        GameObject* copy = scene->Instantiate(*original, &target->gameObject());
        if (SpikeBallBehaviour* b = copy->GetComponent<SpikeBallBehaviour>()) {
            _ball = b;
            // The ball needs its owner to spare it in OnTriggerEnter, to strip its Kill components
            // in OnFirstFrame and to end it when idle.
            b->EnemySource = target;
        }
    }
    level_fx::Spawn(_fxSmoke, target->transform().position() + Vector3(0, SMOKE_HEIGHT, 0), Quaternion::Identity(),
                    level_fx::LevelParent(*this));
    GameObject& body = target->gameObject();
    GameObject* model = nullptr;
    if (_hiddenChild.empty()) model = body.childCount() > 0 ? body.GetChild(0) : nullptr;
    else if (Transform* t = body.transform().Find(_hiddenChild)) model = &t->gameObject();
    if (model) model->SetActive(false);
    // Doubles the current radius, so 0.5 becomes 1; a second pass over the same enemy would double
    // it again.
    if (CapsuleCollider* capsule = body.GetComponent<CapsuleCollider>()) capsule->SetRadius(capsule->radius() * 2);
}

void SpikeBall::Move(Vector3 dir) {
    SpikeBallBehaviour* b = _ball.Get();
    if (!b) return;
    b->Move = true;
    const Player* p = player();
    const Character* pad = p ? p->character() : nullptr;
    if (!pad) return;
    // The input is relative to the character: x runs along its right and z along its forward, so
    // (0, 0, 1) faces the ball the way the character faces. The y part is ignored.
    b->Roll(pad->transform().right() * dir.x + pad->transform().forward() * dir.z);
}

void SpikeBall::StopMove() {
    if (SpikeBallBehaviour* b = _ball.Get()) b->Move = false;
}

void SpikeBall::Jump(float) {
    SpikeBallBehaviour* b = _ball.Get();
    if (!b) return;
    b->Move = true;
    // The callback holds its own reference instead of reading _ball, so it stops the ball that
    // jumped even if a newer one has replaced it, and does nothing if that ball is gone.
    const Ref<SpikeBallBehaviour> rolling(b);
    InvokeCallback(JUMP_ROLL, [rolling] {
        if (SpikeBallBehaviour* r = rolling.Get()) r->Move = false;
    });
}

// ---- the ball ----------------------------------------------------------------------------------

void SpikeBallBehaviour::Roll(Vector3 dir) {
    // No direction means no facing to compute, so the ball keeps the one it has.
    if (dir.SqrMagnitude() < 1e-8f) return;
    transform().SetRotation(Quaternion::LookRotation(dir));
}

void SpikeBallBehaviour::OnFirstFrame() {
    _startTime = Time::time();
    level_fx::PlaySound(*this, "Mutation", 1);
    if (Enemy* e = EnemySource.Get())
        for (Kill* k : e->gameObject().GetComponentsInChildren<Kill>(true))
            if (Scene* s = gameObject().scene()) s->Destroy(k);
}

void SpikeBallBehaviour::OnUpdate() {
    if (Move) {
        // Scaled by frame time to keep the spin independent of frame rate: a 0.02 s frame turns it
        // by -10.
        if (Transform* r = _rollTransform.Get()) r->Rotate(Vector3(ROLL_RATE * Time::deltaTime(), 0, 0));
        _startTime = Time::time();
    }
    Enemy* e = EnemySource.Get();
    if (e && e->state() == Enemy::State::Controlled) _startTime = Time::time();
    // Rolling or control pushes _startTime forward, so a ball last active at 5.0 kills its enemy
    // at 7.0. _isDead keeps later frames from calling Die again.
    if (Time::time() - _startTime >= IDLE_DEATH && e && !_isDead) {
        _isDead = true;
        e->Die(true, OWN_DEATH_FORCE, transform().position());
    }
}

void SpikeBallBehaviour::OnTriggerEnter(Collider& other) {
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e || e == EnemySource.Get()) return;
    const Vector3 here = transform().position();
    // Measured before Die, while the collider is still where the ball touched it.
    const Vector3 hit = other.ClosestPoint(here);
    e->Die(true, HIT_FORCE, here);
    level_fx::Spawn(_fx, hit, Quaternion::Identity(), level_fx::LevelParent(*this));
}

MN_REGISTER_TYPE(SpikeBall) {
    type.Base<Bonus>()
        .Field("_spikeBallPrefab", &SpikeBall::_spikeBallPrefab)
        .Field("_fxSmoke", &SpikeBall::_fxSmoke)
        .Field("_hiddenChild", &SpikeBall::_hiddenChild)
        .Operation("SetBall", &SpikeBall::SetBall);
}
MN_REGISTER_TYPE(SpikeBallBehaviour) {
    type.Base<QLBehaviour>()
        .Field("_fx", &SpikeBallBehaviour::_fx)
        .Field("_rollTransform", &SpikeBallBehaviour::_rollTransform);
}

}  // namespace mn
