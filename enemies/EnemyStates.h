#pragma once
#include "enemies/StateMachine.h"
#include "platform/scene/Ref.h"

namespace mn {

class AIEnemy;
class Transform;

/// Stops where it stands. No transition leaves it: an enemy that went idle stays idle.
class IdleState : public IState {
public:
    explicit IdleState(AIEnemy* enemy) : _aiEnemy(enemy) {}
    void Enter() override;
    void Exit() override {}
    void Tick() override {}

private:
    AIEnemy* _aiEnemy;
};

/// Walks towards its target's current position every frame.
class ChasingState : public IState {
public:
    ChasingState(AIEnemy* aiEnemy, Transform* target);
    void Enter() override {}
    void Exit() override {}
    void Tick() override;

private:
    AIEnemy* _aiEnemy;
    Ref<Transform> _target;
};

/// Holds the agent and attacks every frame.
class AttackState : public IState {
public:
    explicit AttackState(AIEnemy* aiRobot) : _aiRobot(aiRobot) {}
    void Enter() override;
    void Exit() override;
    void Tick() override;

private:
    AIEnemy* _aiRobot;
};

}  // namespace mn
