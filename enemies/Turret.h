#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Routine.h"

namespace mn {

class Animator;
class Enemy;
class MeshRenderer;
class ParticleSystem;

/// A gun turret: `Fire()` seats the controlled enemy in it and fires a bullet every 0.1 s for
/// 10 s; then the turret dies and takes its gunner with it.
class Turret : public QLBehaviour {
public:
    static constexpr float SHOT_INTERVAL = 0.1f;
    static constexpr float FIRING_TIME = 10;
    /// Distance a bullet flies, in 1 s, along the gun's forward axis.
    static constexpr float BULLET_RANGE = 100;
    static constexpr float BULLET_FLIGHT = 1;

    Ref<GameObject> _bullet;
    /// The muzzle; its child 0 holds the muzzle-flash particles.
    Ref<Transform> _shootPoint;
    Ref<GameObject> _autoExplode;
    Material _deathMat;
    /// Every mesh renderer of the turret, found at creation.
    std::vector<Ref<MeshRenderer>> _renderer;

    /// Seats the player's controlled enemy and starts firing; nothing without one.
    void Fire();
    bool active() const { return _activate; }
    bool dead() const { return _dead; }
    float timer() const { return _timer; }
    Enemy* gunner() const { return _myEnemy.Get(); }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Seat(Enemy& e);
    void Shoot();
    void StopTurret();
    Routine ShootingSequence();

    Ref<GameObject> _turret;
    Ref<Animator> _anim;
    Ref<Transform> _sitPos;
    Ref<ParticleSystem> _flashFX;
    Ref<Enemy> _myEnemy;
    bool _activate = false;
    bool _dead = false;
    float _timer = 0;
};

}  // namespace mn
