#pragma once
// The effect side of the controlled enemy's powers: the shock wave that kills, the field that
// pulls, and the energy ball that does both. They sit on effect templates that the enemy's
// power operations copy into the level.
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/time/Routine.h"

namespace mn {

class Enemy;
class Step;
class ParticleSystem;

namespace powers {

/// The step the powers act on: the running map's current step, or null when no step runs
/// (before play, or once the last step has ended and the win is pending).
Step* CurrentStep(const QLBehaviour& from);

/// The enemies of the current step hit by a sphere query (every layer, triggers included), in
/// the order the colliders come back. An enemy is listed once per collider of it that overlaps:
/// two colliders in the sphere put it twice in the list, and it is hit twice.
std::vector<Ref<Enemy>> SelectVictims(const QLBehaviour& from, const Vector3& centre, float radius);

}  // namespace powers

/// A shock wave: kills every enemy of the current step within `radius` of its object.
class PulsePower : public QLBehaviour {
public:
    /// Kill radius around the object, world units.
    float radius = 10;

    /// Ejection force given to each victim's ragdoll, from the wave's centre.
    static constexpr int EJECTION = 30;

    /// Kills every selected enemy. `force` is the caller's strength and does not change the
    /// wave.
    void LaunchPulse(float force);
    /// The same, sparing `target` (null spares nobody).
    void LaunchPulse(float force, Enemy* target);
};

/// A field that pulls the enemies of the current step within `radius` towards its object for
/// three seconds, with their bodies simulated.
class AttractPower : public QLBehaviour {
public:
    /// Reach of the attraction, world units.
    float radius = 10;

    /// Pull strength without and with a spared enemy, force units before the frame time.
    static constexpr float STRENGTH = 700;
    static constexpr float STRENGTH_SPARING = 850;
    /// Seconds a field pulls.
    static constexpr float DURATION = 3;

    /// Starts pulling everybody selected (strength 700).
    void LaunchAttract();
    /// Starts pulling everybody selected except `target` (strength 850).
    void LaunchAttract(Enemy* target);

private:
    void Start(Enemy* spared, float strength);
    /// Pulls once per frame, at the end of the frame, until DURATION has passed.
    Routine Pull(std::vector<Ref<Enemy>> victims, Ref<Enemy> spared, float strength);
};

/// The energy ball: pulls the enemies of the step for three seconds, then bursts and kills
/// those near it, and is gone two seconds later. Its object also carries an AttractPower and
/// a PulsePower.
class Genkidama : public QLBehaviour {
public:
    /// Swirl shown while the ball pulls.
    Ref<ParticleSystem> Vortex;
    /// Burst shown when it kills.
    Ref<ParticleSystem> Explosion;

    /// Seconds from the launch to the burst, and from the burst to the ball's removal.
    static constexpr float BURST_DELAY = 3;
    static constexpr float LINGER = 2;

    /// Runs the ball for the enemy `target` that made it (that enemy is spared by the pull and
    /// by the burst).
    void LaunchGenkidama(Enemy* target);

private:
    void Burst(Ref<Enemy> target);
};

}  // namespace mn
