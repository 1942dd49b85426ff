#pragma once
#include <memory>
#include <vector>

#include "core/QLBehaviour.h"
#include "enemies/StateMachine.h"
#include "platform/math/Vector3.h"

namespace mn {

class Enemy;
class NavMeshAgent;

/// The enemy's AI: chases the player's rig over the navigation mesh and attacks it in reach.
/// Off until the enemy's step wakes it, and off whenever the enemy is in physics mode; while
/// off its state machine keeps its state. Enabling it switches its agent on, disabling off.
class AIEnemy : public QLBehaviour {
public:
    /// The agent that walks the enemy (set on the template).
    Ref<NavMeshAgent> navMeshAgent;
    /// Built the first time the AI runs enabled.
    std::unique_ptr<StateMachine> stateMachine;

    Enemy* myEnemy() const;
    /// True when `position` is at most `range` from this object (equality is in range).
    bool IsInRange(const Vector3& position, float range) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    void BuildStateMachine();
    /// The position of the player's current rig, looked up anew; false when there is none.
    bool PlayerPosition(Vector3& out) const;

    Ref<Enemy> _myEnemy;
    std::vector<std::unique_ptr<IState>> _states;
};

}  // namespace mn
