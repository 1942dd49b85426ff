#include "enemies/Enemy.h"

#include "core/Game.h"
#include "core/Step.h"
#include "player/Player.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

Step* Enemy::hisStep() const { return _hisStep.Get(); }
void Enemy::SetHisStep(Step* step) { _hisStep = step; }

void Enemy::Activation() {
    if (AIEnemy* ai = GetComponent<AIEnemy>()) ai->SetEnabled(true);
}

void Enemy::StartControlled() { _state = State::Controlled; }
void Enemy::EndControlled() { _state = State::Normal; }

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

MN_REGISTER_TYPE(Enemy) { type.Base<QLBehaviour>().Operation("Activation", &Enemy::Activation); }
MN_REGISTER_TYPE(AIEnemy) { type.Base<QLBehaviour>(); }

}  // namespace mn
