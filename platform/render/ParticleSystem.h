#pragma once
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

namespace mn {

/// `count` particles at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0;
    int count = 10;

    static void Describe(StructFields<ParticleBurst>& f) {
        f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

/// Where particles start and which way they fly: from a ball around the emitter outwards, or
/// from a disc across the emitter's forward axis into a cone around it.
enum class ParticleShape { Sphere, Cone };

template <>
struct FieldTraits<ParticleShape> : FieldTraitsBase<ParticleShape> {
    /// "Sphere" or "Cone" (or 0, 1).
    static Result<void> Read(const nlohmann::json& j, ParticleShape& out, FieldContext& ctx);
};

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color = Color::White();
};

/// Sparks, smoke and dust: particles emitted in bursts and at a steady rate, flying from
/// their start in world space under a share of gravity, sized and coloured over their life.
/// Simulated every frame in the animation moment on scaled time (frozen while the time scale
/// is 0), with or without a window; only drawing needs one.
class ParticleSystem : public Behaviour {
public:
    /// Seconds of one cycle; bursts are timed within it. A looping system starts over.
    float duration = 5;
    bool looping = true;
    /// Starts playing whenever it becomes active and enabled.
    bool playOnAwake = true;
    /// Seconds each particle lives.
    float startLifetime = 5;
    /// Start speed in world units per second, drawn between the two (both included).
    float startSpeedMin = 5;
    float startSpeedMax = 5;
    /// Side of a particle in world units at the start of its life.
    float startSize = 1;
    Color startColor = Color::White();
    /// Share of the world's gravity (9.81 down) that pulls particles.
    float gravityModifier = 0;
    /// Particles per second while emitting.
    float emissionRate = 10;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    /// Radius of the ball or disc particles start in, in world units.
    float shapeRadius = 1;
    /// Half-angle of the cone in degrees.
    float coneAngle = 25;
    /// Size multipliers evenly spaced over a particle's life (first at birth, last at death),
    /// blended linearly between; empty keeps the start size.
    std::vector<float> sizeOverLifetime;
    /// Multiplies the start colour over a particle's life (0 birth, 1 death).
    Gradient colorOverLifetime;
    /// Emission stops while this many particles live.
    int maxParticles = 1000;
    /// Look of each particle (see SpriteRenderer::ShapeOf); a soft disc by default.
    std::string sprite = "Particle";

    /// Starts emitting from the start of a cycle; does nothing while already playing.
    void Play();
    /// Stops emitting; live particles fly on until their life ends.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    /// Played and not stopped, and still emitting or with particles alive.
    bool isPlaying() const;
    bool isEmitting() const { return _emitting; }
    size_t particleCount() const { return _particles.size(); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Seconds into the current cycle.
    float time() const { return _time; }
    /// Size multiplier at `t` of a particle's life (0 birth, 1 death).
    float SizeAt(float t) const;

    /// Advances the particles by `deltaTime` scaled seconds (the render world calls it).
    void Simulate(float deltaTime);

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    /// Emits what falls due at cycle times in [from, to); a particle born at `from` would be
    /// `ageAtFrom` seconds old at the end of the step.
    void EmitBetween(float from, float to, float ageAtFrom);
    void Spawn(float age);

    std::vector<Particle> _particles;
    float _time = 0;
    float _rateCarry = 0;
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace mn
