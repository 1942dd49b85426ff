/*
 * Two effects act on the enemies of the running step, and a third chains them. Each launch asks
 * SelectVictims for the enemies around its object; the pulse kills them in the same call, while
 * the attraction hands them to a routine that pulls until its time is up. The energy ball starts
 * the pull, then a delayed Burst launches the pulse and schedules the removal of the object.
 * Victims are held as Ref and resolved again just before use, because an enemy can disappear
 * between selection and use.
 */
#include "enemies/Powers.h"

#include "core/Game.h"
#include "core/Map.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"

namespace mn {

// ---- victims -----------------------------------------------------------------------------

namespace powers {

Step* CurrentStep(const QLBehaviour& from) {
    Game* g = from.game();
    Map* m = g ? g->map() : nullptr;
    // Both ends are checked before currentStep() is called: with 3 steps, an actualStep of 3 is
    // already past the end and gives null.
    if (!m || m->actualStep < 0 || m->actualStep >= static_cast<int>(m->steps.size())) return nullptr;
    return m->currentStep();
}

std::vector<Ref<Enemy>> SelectVictims(const QLBehaviour& from, const Vector3& centre, float radius) {
    std::vector<Ref<Enemy>> victims;
    Step* current = CurrentStep(from);
    if (!current) return victims;
    for (Collider* c : Physics::OverlapSphere(centre, radius)) {
        // The search goes up through the parents, so a hit on a limb's collider finds the enemy it
        // belongs to.
        Enemy* e = c->gameObject().GetComponentInParent<Enemy>();
        if (e && e->hisStep() == current) victims.emplace_back(e);
    }
    return victims;
}

}  // namespace powers

// ---- pulse -------------------------------------------------------------------------------

void PulsePower::LaunchPulse(float force) { LaunchPulse(force, nullptr); }

void PulsePower::LaunchPulse(float /*force*/, Enemy* target) {
    const Vector3 centre = transform().position();
    for (const Ref<Enemy>& victim : powers::SelectVictims(*this, centre, radius)) {
        Enemy* e = victim.Get();
        // By this point e is not null, so a null target matches nobody and the whole list is
        // killed.
        if (!e || e == target) continue;
        e->Die(true, EJECTION, centre);
    }
}

// ---- attraction --------------------------------------------------------------------------

void AttractPower::LaunchAttract() { Start(nullptr, STRENGTH); }

void AttractPower::LaunchAttract(Enemy* target) { Start(target, STRENGTH_SPARING); }

// The list is fixed here: an enemy that walks in later is not pulled, and one that leaves the
// radius still is.
void AttractPower::Start(Enemy* spared, float strength) {
    std::vector<Ref<Enemy>> victims = powers::SelectVictims(*this, transform().position(), radius);
    // The spared enemy is switched to physics too: it is in the list, only the pull skips it.
    for (const Ref<Enemy>& v : victims)
        if (Enemy* e = v.Get()) e->EnablePhysics(true);
    // The routine takes its arguments by value, since they must outlive this call while it is
    // suspended between frames.
    StartRoutine(Pull(std::move(victims), Ref<Enemy>(spared), strength));
}

Routine AttractPower::Pull(std::vector<Ref<Enemy>> victims, Ref<Enemy> spared, float strength) {
    // The routine belongs to this component, so it ends with the attractor's object.
    float t = 0;
    for (;;) {
        std::erase_if(victims, [](const Ref<Enemy>& e) { return !e.Alive(); });
        // Read again on each pass: once the level moves to another step, the old victims are no
        // longer pulled, though the time keeps counting.
        Step* current = powers::CurrentStep(*this);
        const float dt = Time::deltaTime();
        const Vector3 centre = transform().position();
        for (const Ref<Enemy>& v : victims) {
            Enemy* e = v.Get();
            if (!current || e->hisStep() != current) continue;
            if (e == spared.Get()) continue;
            if (Rigidbody* body = e->rb()) {
                // The direction has length 1, so the pull does not weaken with distance. At
                // strength 700 and a frame of 0.02 s, each list entry adds a force of 14.
                const Vector3 toward = (centre - e->transform().position()).Normalized();
                body->AddForce(toward * strength * dt);
            }
        }
        t += dt;
        co_await Wait::EndOfFrame();
        // Tested after the wait: with frames of 0.5 s, the sixth pass brings t to 3, and the
        // routine ends once that frame is over.
        if (t >= DURATION) co_return;
    }
}

// ---- energy ball -------------------------------------------------------------------------

void Genkidama::LaunchGenkidama(Enemy* target) {
    if (ParticleSystem* vortex = Vortex.Get()) vortex->Play();
    if (AttractPower* pull = GetComponent<AttractPower>()) pull->LaunchAttract(target);
    Ref<Enemy> launcher(target);
    // BURST_DELAY equals AttractPower::DURATION, so the burst comes as the pull runs out. Change
    // one without the other and they overlap or leave a gap.
    InvokeCallback(BURST_DELAY, [this, launcher] { Burst(launcher); });
}

void Genkidama::Burst(Ref<Enemy> target) {
    if (ParticleSystem* vortex = Vortex.Get()) {
        vortex->Stop();
        vortex->gameObject().SetActive(false);
    }
    // The 50 has no effect, as the pulse ejects with its own EJECTION. If the launcher is gone by
    // now, target is null and nobody is spared.
    if (mn::PulsePower* pulse = GetComponent<mn::PulsePower>()) pulse->LaunchPulse(50, target.Get());
    if (ParticleSystem* burst = Explosion.Get()) burst->Play();
    InvokeCallback(LINGER, [this] {
        if (Scene* s = gameObject().scene()) s->Destroy(&gameObject());
    });
}

// The cast picks one overload, since the address of an overloaded method is ambiguous without it.
MN_REGISTER_TYPE(PulsePower) {
    type.Base<QLBehaviour>()
        .Field("radius", &PulsePower::radius)
        .Operation("LaunchPulse", static_cast<void (PulsePower::*)(float)>(&PulsePower::LaunchPulse));
}

MN_REGISTER_TYPE(AttractPower) {
    type.Base<QLBehaviour>()
        .Field("radius", &AttractPower::radius)
        .Operation("LaunchAttract", static_cast<void (AttractPower::*)()>(&AttractPower::LaunchAttract));
}

MN_REGISTER_TYPE(Genkidama) {
    type.Base<QLBehaviour>().Field("Vortex", &Genkidama::Vortex).Field("Explosion", &Genkidama::Explosion);
}

}  // namespace mn
