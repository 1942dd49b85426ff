#pragma once
#include <vector>

#include "bonuses/Bonus.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Collider;
class Enemy;

/// On the extra action: a black hole opens where the controlled enemy stands; one hole per
/// controlled enemy.
class BlackHole : public Bonus {
public:
    /// A hole: trigger collider and BlackHoleBehaviour.
    Ref<GameObject> _blackHolePrefab;

    void Activate() override;
    void Deactivate() override;
    void SpawnHole();

private:
    Ref<Transform> _currentTarget;
};

/// A black hole: closed for 0.2 s, grows to 3 over 3 s while it swallows the enemies that
/// touch it, shrinks away in 0.2 s and is gone 2 s later. A swallowed enemy shrinks into it,
/// spinning, and dies 1.5 s after touching.
class BlackHoleBehaviour : public QLBehaviour {
public:
    static constexpr float ARM_TIME = 0.2f;
    static constexpr float SOUND_TIME = 1;
    static constexpr float GROW_SIZE = 3;
    static constexpr float GROW_TIME = 3;
    static constexpr float SHRINK_TIME = 0.2f;
    static constexpr float LINGER = 2;
    static constexpr float SWALLOW_TIME = 1.5f;
    static constexpr float SPIN_TIME = 0.25f;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Close();

    Ref<Collider> _collider;
    std::vector<Ref<Enemy>> _swallowed;
};

}  // namespace mn
