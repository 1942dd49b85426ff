/*
 * Drives an enemy through three states: idle, chasing the player's rig and attacking it. The state
 * machine is built on the first frame and ticked in OnUpdate; the states steer the navigation
 * agent or call Enemy::Attack, while the transitions test the game state and the distance to the
 * rig. Enabling or disabling the AI does the same to its agent, so other code can switch both
 * through the AI alone.
 */
#include "enemies/AIEnemy.h"

#include "core/Game.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyStates.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

// ---- states --------------------------------------------------------------------------------
// The states live as long as their AI (it owns them), so their AIEnemy pointer stays valid.

void IdleState::Enter() {
    // Walking to where it already stands ends the chase without the stopped flag, which belongs to
    // AttackState.
    if (NavMeshAgent* agent = _aiEnemy->navMeshAgent.Get()) agent->SetDestination(_aiEnemy->transform().position());
}

ChasingState::ChasingState(AIEnemy* aiEnemy, Transform* target) : _aiEnemy(aiEnemy), _target(target) {}

void ChasingState::Tick() {
    NavMeshAgent* agent = _aiEnemy->navMeshAgent.Get();
    if (!agent) return;
    Transform* target = _target.Get();
    if (!target) {
        // The rig kept at build time is gone (a gamepad switch replaces it): chase the new one.
        Player* p = _aiEnemy->player();
        Character* rig = p ? p->character() : nullptr;
        if (!rig) return;
        // Kept for the next ticks, so the lookup through the player runs again only when this rig
        // goes too.
        _target = &rig->transform();
        target = &rig->transform();
    }
    agent->SetDestination(target->position());
}

void AttackState::Enter() {
    if (NavMeshAgent* agent = _aiRobot->navMeshAgent.Get()) agent->SetStopped(true);
}

void AttackState::Exit() {
    // Undoes the stop made in Enter; without it the agent would still be held when chasing
    // resumes.
    if (NavMeshAgent* agent = _aiRobot->navMeshAgent.Get()) agent->SetStopped(false);
}

void AttackState::Tick() {
    // Runs on each tick spent in this state, so Enemy::Attack is called repeatedly while the
    // player stays in reach.
    if (Enemy* e = _aiRobot->myEnemy()) e->Attack();
}

// ---- AIEnemy -------------------------------------------------------------------------------

Enemy* AIEnemy::myEnemy() const { return _myEnemy.Get(); }

bool AIEnemy::IsInRange(const Vector3& position, float range) const {
    return Vector3::Distance(transform().position(), position) <= range;
}

void AIEnemy::OnCreate() {
    QLBehaviour::OnCreate();
    _myEnemy = GetComponent<Enemy>();
}

void AIEnemy::OnFirstFrame() { BuildStateMachine(); }

void AIEnemy::OnEnabled() {
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetEnabled(true);
}

void AIEnemy::OnDisabled() {
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetEnabled(false);
}

void AIEnemy::OnUpdate() {
    if (stateMachine) stateMachine->Tick();
}

bool AIEnemy::PlayerPosition(Vector3& out) const {
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    if (!rig) return false;
    out = rig->transform().position();
    return true;
}

void AIEnemy::BuildStateMachine() {
    // An existing machine is kept, so a second call neither loses the current state nor adds the
    // states twice.
    if (stateMachine) return;
    stateMachine = std::make_unique<StateMachine>();
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;

    auto idle = std::make_unique<IdleState>(this);
    auto chasing = std::make_unique<ChasingState>(this, rig ? &rig->transform() : nullptr);
    auto attack = std::make_unique<AttackState>(this);
    // The raw pointers are taken before the owners move into _states. Moving a unique_ptr leaves
    // the state itself in place, so they stay valid for the transitions below.
    IState* idleState = idle.get();
    IState* chasingState = chasing.get();
    IState* attackState = attack.get();
    _states.push_back(std::move(idle));
    _states.push_back(std::move(chasing));
    _states.push_back(std::move(attack));

    // The conditions run inside this AI's own Tick, so `this` is alive whenever they run.
    stateMachine->AddAnyTransition(idleState, [this] {
        // Having no game counts as not playing, so the enemy idles then as well.
        Game* g = game();
        return !g || g->state() != Game::States::Playing;
    });
    auto inReach = [this] {
        Vector3 target;
        Enemy* e = myEnemy();
        // PlayerPosition must come before IsInRange because it fills in target. With no rig the
        // whole test is false, which sends an attacking enemy back to chasing.
        return e && PlayerPosition(target) && IsInRange(target, e->range);
    };
    stateMachine->AddTransition(chasingState, attackState, inReach);
    // The exact opposite of the test above, with one threshold for both ways: at range 2, a
    // distance of 2 attacks and 2.1 chases.
    stateMachine->AddTransition(attackState, chasingState, [inReach] { return !inReach(); });
    stateMachine->SetState(chasingState);
}

MN_REGISTER_TYPE(AIEnemy) { type.Base<QLBehaviour>().Field("navMeshAgent", &AIEnemy::navMeshAgent); }

}  // namespace mn
