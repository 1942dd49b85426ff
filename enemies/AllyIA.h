#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/scene/Ref.h"

namespace mn {

class Animator;
class Collider;
class Enemy;
class NavMeshAgent;

/// The ally a controlled enemy turns into: it runs on the navigation mesh at the nearest enemy
/// of the current step that walks under its AI, and every enemy it touches dies.
class AllyIA : public QLBehaviour {
public:
    /// Ejection force given to an enemy the ally touches, from the ally's position.
    static constexpr int KILL_FORCE = 25;
    /// Enemies this far away or more are never chased.
    static constexpr float SEARCH_RANGE = 10000;

    /// The enemy being chased; null while none qualifies.
    Enemy* target() const;
    /// The enemies the ally knows: those under the level when it was created, gone ones dropped
    /// at each search.
    const std::vector<Ref<Enemy>>& knownEnemies() const { return _allEnemy; }

    void OnCreate() override;
    void OnAfterUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    /// Chooses the nearest enemy of the current step in navigation mode (earlier one on a tie).
    void SearchTarget();

    Ref<NavMeshAgent> _nav;
    Ref<Animator> _anim;
    std::vector<Ref<Enemy>> _allEnemy;
    Ref<Enemy> _target;
};

}  // namespace mn
