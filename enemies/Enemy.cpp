#include "enemies/Enemy.h"

#include "core/Game.h"
#include "core/Step.h"
#include "enemies/AIEnemy.h"
#include "player/Player.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

// The enemy's body, AI and powers are filled in by the enemy work; the step bookkeeping and
// activation below are what the level flow needs.

Step* Enemy::hisStep() const { return _hisStep.Get(); }
void Enemy::SetHisStep(Step* step) { _hisStep = step; }
Animator* Enemy::animator() const { return _animator.Get(); }
Rigidbody* Enemy::rb() const { return _rb.Get(); }

void Enemy::Activation() {
    if (AIEnemy* ai = GetComponent<AIEnemy>()) ai->SetEnabled(true);
}

void Enemy::ResetLookAt() {}
void Enemy::StartControlled() { _state = State::Controlled; }
void Enemy::EndControlled() { _state = State::Normal; }
void Enemy::Move(Vector3) {}
void Enemy::StopMovement() {}
void Enemy::Jump(int) {}
void Enemy::Slash() {}
void Enemy::GrowUp() {}
void Enemy::Sit() {}
void Enemy::PauseEnemy() {}
void Enemy::Attack() {}
bool Enemy::IsActionAllowed(PlayerActions) const { return true; }
void Enemy::EnablePhysics(bool) {}
void Enemy::SoundFootstep(bool) {}
void Enemy::Destructible(bool ejection, int force, Vector3 forceSource) { Die(ejection, force, forceSource); }
void Enemy::Die(bool, int, Vector3) { gameObject().scene()->Destroy(&gameObject()); }
void Enemy::OnFirstFrame() {}
void Enemy::OnUpdate() {}
void Enemy::OnAfterUpdate() {}
void Enemy::Damage() {}
void Enemy::FootStep() {}
void Enemy::ResetJump() { _canJump = true; }
bool Enemy::GroundCheck() { return _isGrounded; }

void Enemy::OnDestroyNotQuitting() {
    if (Player* p = player()) p->TestLoseTarget(this);
    Game* g = game();
    if (g && g->state() == Game::States::Playing) {
        if (Step* s = _hisStep.Get()) {
            s->RemoveEnemy(this);
            s->CheckEndStep();
        }
    }
}

MN_REGISTER_TYPE(Enemy) {
    type.Base<QLBehaviour>()
        .Field("range", &Enemy::range)
        .Field("isRunner", &Enemy::isRunner)
        .Field("sitting", &Enemy::sitting)
        .Operation("Activation", &Enemy::Activation)
        .Operation("Damage", &Enemy::Damage)
        .Operation("FootStep", &Enemy::FootStep)
        .Operation("ResetJump", &Enemy::ResetJump);
}

}  // namespace mn
