// The powers a controlled enemy releases, and its turning into an ally. The effects they
// create live under the level's object, so they go with the level.
#include "enemies/AllyIA.h"
#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "enemies/Powers.h"

#include "core/Cam.h"
#include "platform/animation/Animator.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace mn {

namespace {
/// Height above the enemy's feet where its pulse, attractor and energy ball appear.
constexpr float POWER_LIFT = 1;
constexpr float ALLY_PUFF_LIFT = 1.5f;

constexpr float HEAD_SWELL_TIME = 1;
constexpr float HEAD_SWELL_SCALE = 3;
constexpr float HEAD_SHAKE_STRENGTH = 0.2f;
constexpr int HEAD_SHAKE_VIBRATO = 1;

constexpr float BALL_SHRINK_SCALE = 0.05f;
constexpr float BALL_SHRINK_TIME = 1;
constexpr float BALL_GROW_TIME = 0.5f;
constexpr int BALL_DEATH_FORCE = 30;

constexpr float SWORD_GROW_TIME = 0.2f;
constexpr float SPIN_RATE = 300;  // degrees per second
constexpr float SPIN_TIME = 2;
constexpr int SPIN_DEATH_FORCE = 1000;
constexpr float SPIN_DEATH_DROP = 2;

/// A copy of `original` at `position`, unrotated, under the level's object.
GameObject* SpawnInLevel(const Enemy& from, const Ref<GameObject>& original, const Vector3& position) {
    return level_fx::Spawn(original, position, Quaternion::Identity(), level_fx::LevelParent(from));
}
}  // namespace

void Enemy::ExplodeHead() {
    GameObject* head = Head.Get();
    if (!head) return;
    Transform& t = head->transform();
    Tween::ShakePosition(t, HEAD_SWELL_TIME, HEAD_SHAKE_STRENGTH, HEAD_SHAKE_VIBRATO, 90, false, true);
    Ref<Enemy> self(this);
    // The head's own tween: it ends silently if the enemy goes first, and nothing bursts.
    Tween::Scale(t, HEAD_SWELL_SCALE, HEAD_SWELL_TIME).SetEase(Ease::Linear).OnComplete([self] {
        Enemy* e = self.Get();
        GameObject* h = e ? e->Head.Get() : nullptr;
        if (!h) return;
        if (GameObject* fx = SpawnInLevel(*e, e->FxExplodeHead, h->transform().position()))
            if (auto* pulse = fx->GetComponent<mn::PulsePower>()) pulse->LaunchPulse(30, e);
        // No ragdoll and no cry: the enemy leaves its step through its destruction.
        if (Scene* s = e->gameObject().scene()) s->Destroy(&e->gameObject());
    });
}

void Enemy::GenkidamaPower() {
    Ref<Enemy> self(this);
    Tween::Scale(transform(), BALL_SHRINK_SCALE, BALL_SHRINK_TIME).OnComplete([self] {
        if (Enemy* e = self.Get()) e->Die(true, BALL_DEATH_FORCE, e->transform().position());
    });
    GameObject* ball = SpawnInLevel(*this, Genkidama, transform().position() + Vector3::Up() * POWER_LIFT);
    if (!ball) return;
    ball->transform().SetLocalScale(Vector3::Zero());
    Tween::Scale(ball->transform(), 1, BALL_GROW_TIME);
    if (auto* power = ball->GetComponent<mn::Genkidama>()) power->LaunchGenkidama(this);
    Tween::MovePosition(transform(), ball->transform().position(), BALL_SHRINK_TIME);
}

void Enemy::PulsePower() {
    GameObject* wave = SpawnInLevel(*this, Pulse, transform().position() + Vector3::Up() * POWER_LIFT);
    if (!wave) return;
    // The wave faces the player.
    if (Cam* c = cam())
        if (Camera* view = c->qlCamera.Get()) wave->transform().LookAt(view->transform().position());
    if (auto* pulse = wave->GetComponent<mn::PulsePower>()) pulse->LaunchPulse(30);
}

void Enemy::AttractePower() {
    GameObject* field = SpawnInLevel(*this, Attract, transform().position() + Vector3::Up() * POWER_LIFT);
    if (!field) return;
    if (auto* pull = field->GetComponent<AttractPower>()) pull->LaunchAttract();
}

void Enemy::DoSpinner() {
    if (NavMeshAgent* a = agent()) a->SetEnabled(false);
    if (Animator* anim = _animator.Get()) anim->SetTrigger("Spinner");
    for (const Ref<GameObject>& sword : _swords) {
        GameObject* s = sword.Get();
        if (!s) continue;
        s->SetActive(true);
        const Vector3 size = s->transform().localScale();
        s->transform().SetLocalScale(Vector3::Zero());
        Tween::Scale(s->transform(), size, SWORD_GROW_TIME);
    }
    StartRoutine(Spin());
}

Routine Enemy::Spin() {
    // Owned by the enemy: it ends with it if something kills it first.
    float t = 0;
    for (;;) {
        const float dt = Time::deltaTime();
        if (gameObject().childCount() > 1) gameObject().GetChild(1)->transform().Rotate(Vector3(0, SPIN_RATE * dt, 0));
        t += dt;
        co_await Wait::NextFrame();
        if (t >= SPIN_TIME) {
            Die(true, SPIN_DEATH_FORCE, transform().position() - Vector3::Up() * SPIN_DEATH_DROP);
            co_return;
        }
    }
}

void Enemy::Ally() {
    if (allys.empty()) return;
    const int pick = Random::Range(0, static_cast<int>(allys.size()));
    const Vector3 at = transform().position();
    if (AllyIA* chosen = allys[static_cast<size_t>(pick)].Get()) {
        Ref<GameObject> original(&chosen->gameObject());
        SpawnInLevel(*this, original, at);
    }
    SpawnInLevel(*this, FxPopAlly, at + Vector3::Up() * ALLY_PUFF_LIFT);
    // Gone without a ragdoll or a sound; it leaves its step through its destruction.
    if (Scene* s = gameObject().scene()) s->Destroy(&gameObject());
}

}  // namespace mn
