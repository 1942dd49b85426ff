/*
 * Spawns particles and flies them in world space. Each Simulate call first ages and moves the
 * particles already alive and drops those whose life is over, then walks the step through the
 * emission cycle. Particles born in the step are added after that move, already placed for the
 * part of the step they have lived, so they are not moved twice. The cycle time and the fraction
 * of a particle still owed carry over between steps, which keeps the steady rate independent of
 * the frame rate. Play and Stop only set the state that Simulate reads, while Emit spawns at once.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(ParticleSystem) {
    type.Base<Behaviour>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("sprite", &ParticleSystem::sprite)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

Result<void> FieldTraits<ParticleShape>::Read(const nlohmann::json& j, ParticleShape& out, FieldContext& ctx) {
    // Any other number falls through to the text comparison, matches neither name and fails with
    // `out` untouched.
    if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
        out = static_cast<ParticleShape>(j.get<int>());
        return {};
    }
    if (j == "Sphere") out = ParticleShape::Sphere;
    else if (j == "Cone") out = ParticleShape::Cone;
    else return ctx.Fail("expected \"Sphere\" or \"Cone\"");
    return {};
}

namespace {
const Vector3 GRAVITY{0, -9.81f, 0};
}

void ParticleSystem::OnCreate() {
    // Joined once for the component's whole life: the render world skips it while it is disabled
    // and forgets it once it is gone.
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

void ParticleSystem::OnEnabled() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisabled() {
    // An effect switched off and on again starts over rather than resuming half-way.
    Stop();
    Clear();
}

void ParticleSystem::Play() {
    // A one-shot system that has finished emitting still counts as playing while its particles
    // live, so Play is ignored until the last one dies. After Stop, Play starts a new cycle even
    // with old particles in the air.
    if (_playing && (_emitting || !_particles.empty())) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _rateCarry = 0;
}

void ParticleSystem::Stop() {
    _playing = false;
    _emitting = false;
}

void ParticleSystem::Clear() { _particles.clear(); }

// These particles are born with age 0 and still count against maxParticles; a count of zero or
// less emits nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(0);
}

bool ParticleSystem::isPlaying() const { return _playing && (_emitting || !_particles.empty()); }

// With sizes {1, 2, 0} and t = 0.75, x is 1.5, so i is 1 and the result lies half-way between 2
// and 0, which is 1.
float ParticleSystem::SizeAt(float t) const {
    if (sizeOverLifetime.empty()) return 1;
    if (sizeOverLifetime.size() == 1) return sizeOverLifetime[0];
    const float x = Mathf::Clamp01(t) * float(sizeOverLifetime.size() - 1);
    // At t = 1, x equals the last index; the cap keeps i + 1 inside the list and the blend factor
    // becomes 1.
    const size_t i = std::min(static_cast<size_t>(x), sizeOverLifetime.size() - 2);
    return Mathf::Lerp(sizeOverLifetime[i], sizeOverLifetime[i + 1], x - float(i));
}

void ParticleSystem::Spawn(float age) {
    // A long step can cover a particle's whole life; one that would already be dead at the end of
    // the step is not created.
    if (static_cast<int>(_particles.size()) >= maxParticles || age >= startLifetime) return;
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    // The largest axis scale is used for all directions, so a stretched emitter still has a round
    // ball or disc.
    const float radius = shapeRadius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    Vector3 offset, direction;
    if (shape == ParticleShape::Sphere) {
        offset = Random::Cosmetic().InsideUnitSphere() * radius;
        // An offset this close to the centre has no usable direction, so a random one is drawn.
        direction = offset.SqrMagnitude() > 1e-8f ? offset.Normalized() : Random::Cosmetic().OnUnitSphere();
    } else {
        const Vector2 disc = Random::Cosmetic().InsideUnitCircle() * radius;
        const float tilt = Random::Cosmetic().Range(0.0f, coneAngle) * Mathf::Deg2Rad;
        const float turn = Random::Cosmetic().Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        offset = t.rotation() * Vector3(disc.x, disc.y, 0);
        // A tilt of 0 flies straight along the emitter's forward axis; the turn picks the side it
        // leans to.
        direction = t.rotation() * Vector3(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
    }
    Particle p;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    p.velocity = direction * Random::Cosmetic().Range(startSpeedMin, startSpeedMax);
    // Born part-way through the step: it has already flown for `age` seconds.
    const Vector3 pull = GRAVITY * gravityModifier;
    // Uses the velocity before gravity is added below, the same formula as Simulate, so a
    // particle's path does not depend on how time is cut into steps.
    p.position = t.position() + offset + p.velocity * age + pull * (0.5f * age * age);
    p.velocity += pull * age;
    p.age = age;
    _particles.push_back(p);
}

void ParticleSystem::EmitBetween(float from, float to, float ageAtFrom) {
    for (const ParticleBurst& burst : bursts) {
        // The end is excluded, so a burst on the border of two steps fires once, in the later one.
        if (burst.time >= from && burst.time < to) {
            for (int i = 0; i < burst.count; ++i) Spawn(ageAtFrom - (burst.time - from));
        }
    }
    if (emissionRate <= 0) return;
    // At rate 10 with a carry of 0.5, a step of 0.1 seconds counts from 0.5 to 1.5: one particle
    // is born at 1, 0.05 seconds in, and 0.5 is carried on.
    const float start = _rateCarry;
    _rateCarry += emissionRate * (to - from);
    // One particle for each whole number the running count passes, born when it passes it.
    for (float k = std::floor(start) + 1; k <= _rateCarry; k += 1) Spawn(ageAtFrom - (k - start) / emissionRate);
    _rateCarry -= std::floor(_rateCarry);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime <= 0) return;
    const Vector3 pull = GRAVITY * gravityModifier;
    for (Particle& p : _particles) {
        p.age += deltaTime;
        p.position += p.velocity * deltaTime + pull * (0.5f * deltaTime * deltaTime);
        p.velocity += pull * deltaTime;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    // Checked after the move, so particles fly on once emission has stopped.
    if (!_emitting) return;
    float from = _time;
    float left = deltaTime;  // of the step, still to cover
    // A cycle of zero length would never use up the step, and the loop below would not end for a
    // looping system.
    const float cycle = std::max(duration, 1e-3f);
    // With a duration of 5, a step of 0.3 from 4.9 emits for 4.9 to 5 and then for 0 to 0.2,
    // leaving _time at 0.2.
    while (left > 0) {
        const float to = std::min(from + left, cycle);
        EmitBetween(from, to, left);
        left -= to - from;
        if (to < cycle) {
            _time = to;
            break;
        }
        // Only emission ends here; _playing stays set so that isPlaying holds until the last
        // particle dies.
        if (!looping) {
            _time = cycle;
            _emitting = false;
            break;
        }
        from = 0;
        _time = 0;
    }
}

}  // namespace mn
