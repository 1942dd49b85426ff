#pragma once
#include <string>

#include "bonuses/Bonus.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Collider;
class Enemy;
class SpikeBallBehaviour;

/// On the extra action: the controlled enemy mutates into a rolling ball of spikes that kills
/// the enemies it touches. The arrows and the jump roll the last ball made.
class SpikeBall : public Bonus {
public:
    static constexpr float SMOKE_HEIGHT = 1;
    /// Seconds a jump keeps the ball rolling.
    static constexpr float JUMP_ROLL = 0.75f;

    /// The ball: trigger collider and SpikeBallBehaviour, placed under the enemy.
    Ref<GameObject> _spikeBallPrefab;
    Ref<GameObject> _fxSmoke;
    /// Name of the enemy's child hidden by the mutation (its model); empty: its first child.
    std::string _hiddenChild;

    void Activate() override;
    void Deactivate() override;
    void SetBall();

    SpikeBallBehaviour* ball() const;

private:
    void Move(Vector3 dir);
    void StopMove();
    void Jump(float force);

    Ref<SpikeBallBehaviour> _ball;
    Ref<Enemy> _lastEnemy;
};

/// The ball on a mutated enemy: spins while rolling, kills other enemies it touches, and
/// kills its own enemy once that is neither controlled nor rolling for 2 s.
class SpikeBallBehaviour : public QLBehaviour {
public:
    static constexpr float ROLL_RATE = -500;
    static constexpr float IDLE_DEATH = 2;
    static constexpr int OWN_DEATH_FORCE = 100;
    static constexpr int HIT_FORCE = 10;

    /// Hit effect, where a touched enemy is closest to the ball.
    Ref<GameObject> _fx;
    /// The part that spins while rolling.
    Ref<Transform> _rollTransform;

    bool Move = false;
    Ref<Enemy> EnemySource;

    /// Faces the ball along `dir` (world), up kept up.
    void Roll(Vector3 dir);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    float _startTime = 0;
    bool _isDead = false;
};

}  // namespace mn
