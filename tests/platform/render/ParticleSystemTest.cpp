// Particle systems simulated headless on the game's scaled time.
#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace mn {
namespace {

constexpr float DT = 1.0f / 60;

class RenderParticleTest : public ::testing::Test {
protected:
    // Clock and random numbers are global, so both are put into a known state to keep one test
    // from depending on those before it.
    void SetUp() override {
        Time::Reset();
        Random::Seed(7);
    }
    // The freeze test sets the scale to 0. Resetting it here also covers a test that stops early
    // on a failed ASSERT.
    void TearDown() override { Time::SetTimeScale(1); }

    /// A system that only bursts, with particles that stand still.
    ParticleSystem* Burst(int count, float lifetime) {
        GameObject* o = scene.CreateObject("Sparks");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = 0;
        ps->bursts = {{0, count}};
        ps->startLifetime = lifetime;
        ps->looping = false;
        ps->duration = 1;
        return ps;
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame: seconds / DT may land just below an integer, and
        // cutting it off would drop a frame. 0.5 s is 30 frames.
        for (int i = 0, n = int(std::lround(seconds / DT)); i < n; ++i) scene.RunFrame(DT);
    }

    Scene scene;
};

TEST_F(RenderParticleTest, ABurstOfTwentyLivesItsLifetimeThenThePlayEnds) {
    // Taken before the system exists, so drawing from the game's stream at creation or at the
    // burst would show up below.
    const Random::State game = Random::GetState();
    ParticleSystem* ps = Burst(20, 0.5f);
    EXPECT_TRUE(ps->isPlaying()) << "plays when it wakes";
    Run(DT);
    EXPECT_EQ(ps->particleCount(), 20u);
    EXPECT_EQ(Random::GetState(), game) << "particles draw from the cosmetic stream only";
    // In frames: 1 has run, this adds 27 and the next call 2, which makes 30, or 0.5 s. The last
    // run adds 36 more and passes the end of the one-second cycle.
    Run(0.5f - 3 * DT);
    EXPECT_EQ(ps->particleCount(), 20u) << "alive two frames before their lifetime";
    Run(2 * DT);
    EXPECT_EQ(ps->particleCount(), 0u) << "gone once they have lived 0.5 s";
    EXPECT_TRUE(ps->isPlaying()) << "the one-second cycle is not over";
    Run(0.6f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0u) << "a non-looping burst fires once";
}

TEST_F(RenderParticleTest, TimeScaleZeroFreezesParticlesAndEmission) {
    ParticleSystem* ps = Burst(20, 1);
    // At this rate an unfrozen second would add about 30 particles, so an unchanged count proves
    // that emission stops too.
    ps->emissionRate = 30;
    ps->gravityModifier = 1;
    Run(0.2f);
    const size_t count = ps->particleCount();
    // Copied, since the live list changes when the simulation goes on.
    const std::vector<Particle> before = ps->particles();
    Time::SetTimeScale(0);
    Run(1);
    EXPECT_EQ(ps->particleCount(), count);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, before[i].position);
        EXPECT_EQ(ps->particles()[i].age, before[i].age);
    }
    Time::SetTimeScale(1);
    Run(DT);
    EXPECT_LT(ps->particles()[0].velocity.y, before[0].velocity.y) << "gravity pulls again";
}

TEST_F(RenderParticleTest, SteadyEmissionLoopsAndBurstsRepeatEveryCycle) {
    GameObject* o = scene.CreateObject("Smoke");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emissionRate = 12;
    // Longer than the whole test, so no particle dies and a count can change only through
    // emission, a burst or Clear.
    ps->startLifetime = 10;
    ps->duration = 0.5f;
    ps->bursts = {{0.25f, 3}};
    Run(1);
    // 12 a second, plus the burst of each of the two half-second cycles.
    EXPECT_NEAR(double(ps->particleCount()), 12 + 2 * 3, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    const size_t alive = ps->particleCount();
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), alive) << "stopped: no new particles, the live ones fly on";
    ps->Play();
    Run(0.5f);
    EXPECT_GT(ps->particleCount(), alive);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(RenderParticleTest, SpeedShapeAndLimitShapeTheFlight) {
    ParticleSystem* ps = Burst(50, 2);
    ps->maxParticles = 30;
    ps->shape = ParticleShape::Cone;
    ps->coneAngle = 10;
    // With no radius every particle starts at the system's own position, so its distance from
    // there must equal speed times age.
    ps->shapeRadius = 0;
    ps->startSpeedMin = 2;
    ps->startSpeedMax = 4;
    ps->transform().SetPosition({0, 1, 0});
    ps->transform().SetEulerAngles({-90, 0, 0});  // forward points up
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 30u) << "no more than the limit";
    for (const Particle& p : ps->particles()) {
        const float speed = p.velocity.Magnitude();
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        // The cone angle is measured from the forward axis to the side, not across the full
        // opening.
        EXPECT_LE(Vector3::Angle(p.velocity, Vector3::Up()), 10.01f) << "inside the cone";
        EXPECT_NEAR((p.position - Vector3(0, 1, 0)).Magnitude(), speed * p.age, 1e-3f);
    }
}

TEST_F(RenderParticleTest, AnEffectSwitchedOffAndOnStartsOver) {
    ParticleSystem* ps = Burst(8, 5);
    Run(0.2f);
    ASSERT_EQ(ps->particleCount(), 8u);
    ps->gameObject().SetActive(false);
    // Checked without running a frame: switching the object off clears the particles at once.
    // Their lifetime of 5 s means they cannot simply have run out.
    EXPECT_EQ(ps->particleCount(), 0u);
    Run(0.2f);
    ps->gameObject().SetActive(true);
    Run(DT);
    EXPECT_EQ(ps->particleCount(), 8u) << "the burst fires again";

    // The flag counts each time the object is switched on, not just the first time, so the off and
    // on below must leave the system idle.
    ps->playOnAwake = false;
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
    // Takes effect immediately; no frame is run before the count is read.
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3u) << "emits on demand without playing";
}

}  // namespace
}  // namespace mn
