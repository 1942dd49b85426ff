#pragma once
#include <vector>

#include "core/QLBehaviour.h"

namespace mn {

class Enemy;

/// A group of enemies that the viewpoint jumps to; it ends when its last enemy is gone.
class Step : public QLBehaviour {
public:
    std::vector<Ref<Enemy>> enemies;
    float jumpPower = 4;
    float jumpDuration = 2;
    int jumpNb = 1;

    /// Jumps the viewpoint here, then wakes the enemies.
    void Activation();
    /// Ends the step if it is empty and current.
    void CheckEndStep();
    void ResetEnemyLookAt();
    /// Removes a gone enemy from the list.
    void RemoveEnemy(const Enemy* enemy);

    void OnCreate() override;

private:
    void EndStep();
    bool IsCurrent() const;
};

}  // namespace mn
