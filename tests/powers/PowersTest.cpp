/*
 * Plays each power in the running main scene against enemies built by the fixture, and checks who
 * is hit, how strongly and when. Most tests place enemies around a point, some in the current step
 * and some in another, launch a power either directly on its component or through the enemy that
 * carries it, and then run frames. Handles are used wherever an enemy or effect may die on the
 * way. Timed powers are checked shortly before and shortly after the moment at which something
 * should change.
 */
#include "tests/powers/PowersFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "core/Cam.h"

namespace mn {
namespace {

using test::PowersFixture;

class PowersTest : public PowersFixture {};

// ---- victims ------------------------------------------------------------------------------

TEST_F(PowersTest, VictimsComeOnlyFromTheCurrentStepOncePerCollider) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Enemy* here = Foe("Here", c + Vector3(2, 0, 0), 0);
    Enemy* twice = Foe("Twice", c + Vector3(-2, 0, 0), 0, 2);
    // Each of these three fails for a single reason: Next is near but in step 1, Stray is near but
    // in no step, and Far is in step 0 but 30 units away from a sphere of radius 10.
    Foe("Next", c + Vector3(0, 0, 2), 1);
    Foe("Stray", c + Vector3(0, 0, -2), -1);
    Foe("Far", c + Vector3(30, 0, 0), 0);
    Frame();
    std::vector<Ref<Enemy>> victims = powers::SelectVictims(*player(), c, 10);
    auto count = [&](Enemy* e) { return std::count(victims.begin(), victims.end(), Ref<Enemy>(e)); };
    // One entry for Here and two for Twice make 3; the other enemies add nothing.
    EXPECT_EQ(victims.size(), 3u);
    EXPECT_EQ(count(here), 1);
    EXPECT_EQ(count(twice), 2) << "listed once per collider in the sphere";
}

TEST_F(PowersTest, NoVictimsOnceTheLastStepHasEnded) {
    StartPlaying();
    Foe("Here", BEHIND, 0);
    Frame();
    // One past the last valid index, so there is no current step to take victims from, although an
    // enemy of step 0 stands right at the centre.
    map()->actualStep = static_cast<int>(map()->steps.size());  // the win is pending
    EXPECT_TRUE(powers::SelectVictims(*player(), BEHIND, 10).empty());
    // Puts a valid index back so that the level does not go on in the ended state.
    map()->actualStep = 0;
}

// ---- pulse --------------------------------------------------------------------------------

TEST_F(PowersTest, PulseSparesItsTargetAndEveryoneOutsideTheStepOrTheRadius) {
    StartPlaying();
    const Vector3 c = BEHIND;
    // Held through handles, because a plain pointer could not be asked whether its enemy is gone
    // after the pulse.
    Ref<Enemy> near(Foe("Near", c + Vector3(3, 0, 0), 0));
    Ref<Enemy> spared(Foe("Spared", c + Vector3(-3, 0, 0), 0));
    Ref<Enemy> next(Foe("Next", c + Vector3(0, 0, 3), 1));
    Ref<Enemy> far(Foe("Far", c + Vector3(14, 0, 0), 0));
    Frame();
    auto* pulse = Effect<PulsePower>(c);
    // The distances rest on this default: 3 units is well inside the radius and 14 is outside it
    // even allowing for the capsule's half unit.
    EXPECT_EQ(pulse->radius, 10);
    pulse->LaunchPulse(30, spared.Get());
    Frame();
    EXPECT_TRUE(Gone(near));
    EXPECT_FALSE(Gone(spared));
    EXPECT_FALSE(Gone(next));
    EXPECT_FALSE(Gone(far));
}

TEST_F(PowersTest, PulseOfTheLastEnemyOfTheStepKillsItAndEndsTheStep) {
    StartPlaying();
    Floor(BEHIND);
    Ref<Enemy> launcher(Foe("Launcher", BEHIND, 0));
    launcher->Pulse = Template("Effects/Pulse");
    // Near enough to be struck, but in step 1. It must survive even though the launcher's death
    // makes step 1 the current one.
    Ref<Enemy> waiting(Foe("Waiting", BEHIND + Vector3(2, 0, 0), 1));
    // Leaves the launcher as the only member of step 0, so its death alone can end the step. The
    // two assertions after it confirm that the removal itself did not.
    RemoveLevelEnemies(0);
    ASSERT_EQ(map()->actualStep, 0);
    ASSERT_EQ(StepAt(0)->enemies.size(), 1u);

    launcher->PulsePower();
    // The wave stands one unit above the feet and faces the player's view.
    std::vector<PulsePower*> waves = scene->FindComponents<PulsePower>(false);
    // The wave is examined before any frame runs, while it is still exactly as it was launched and
    // the launcher is not yet gone.
    ASSERT_EQ(waves.size(), 1u);
    const Transform& wave = waves[0]->transform();
    EXPECT_TRUE(wave.IsChildOf(level().transform()));
    EXPECT_LT(Vector3::Distance(wave.position(), BEHIND + Vector3(0, 1, 0)), 1e-4f);
    const Vector3 view = QLBehaviour::CAM->qlCamera->transform().position();
    // A dot product of two unit vectors above 0.999 allows an angle of less than about 2.6
    // degrees.
    EXPECT_GT(Vector3::Dot(wave.forward(), (view - wave.position()).Normalized()), 0.999f);
    Frame();
    EXPECT_TRUE(Gone(launcher));
    EXPECT_FALSE(Gone(waiting));
    EXPECT_EQ(map()->actualStep, 1) << "the step ended with its last enemy";
}

// ---- attraction -----------------------------------------------------------------------------

TEST_F(PowersTest, AttractionPullsOncePerColliderAndAttractionsAddUp) {
    StartPlaying();
    // Each case plays in its own corner, far from the others; every enemy starts 4 units east
    // of its attractor, in the air and weightless, so only the pull moves it.
    struct Case {
        const char* name;
        int colliders;
        int attractions;
        bool sparingSomeoneElse;
        float expected;  // speed after half a second, relative to the plain case
    };
    // Expected speeds are ratios to the plain case, so the test does not depend on the absolute
    // strength. The last row expects a call that names a spared enemy to pull 850/700, about 1.21
    // times, as fast as one that names none.
    const Case cases[] = {
        {"plain", 1, 1, false, 1},
        {"two colliders", 2, 1, false, 2},
        {"two attractions", 1, 2, false, 2},
        {"sparing another enemy", 1, 1, true, 850.0f / 700.0f},
    };
    std::vector<Ref<Enemy>> pulled, spared;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Corners lie 60 units apart along x, at offsets 0, 60, 120 and 180, so one attractor does
        // not reach the enemies of another.
        const Vector3 corner = BEHIND + Vector3(60.0f * static_cast<float>(i), 20, 0);
        pulled.emplace_back(Foe(std::string("Pulled ") + cases[i].name, corner + Vector3(4, 0, 0), 0, cases[i].colliders));
        // Cases without a spared enemy store an empty handle, which keeps both lists in step with
        // the table's indices.
        spared.emplace_back(cases[i].sparingSomeoneElse ? Foe("Spared", corner + Vector3(0, 0, 4), 0) : nullptr);
    }
    Ref<Enemy> otherStep(Foe("Other step", BEHIND + Vector3(0, 20, -4), 1));
    Frame();
    // Launching waits for a second loop because each Foe call runs three frames. Launched while
    // the enemies were being made, the earlier cases would be pulled for longer and the ratios
    // would be wrong.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 corner = BEHIND + Vector3(60.0f * static_cast<float>(i), 20, 0);
        for (int k = 0; k < cases[i].attractions; ++k) {
            auto* field = Effect<AttractPower>(corner);
            if (spared[i].Alive()) field->LaunchAttract(spared[i].Get());
            else field->LaunchAttract();
        }
    }
    for (const auto& e : pulled) EXPECT_FALSE(e->rb()->isKinematic()) << "pulled bodies are simulated";
    Seconds(0.5f);
    const float plain = pulled[0]->rb()->velocity().Magnitude();
    // The plain speed is the divisor below, so a missing or tiny pull has to stop the test here.
    ASSERT_GT(plain, 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector3 v = pulled[i]->rb()->velocity();
        EXPECT_LT(v.x, 0) << "towards the attractor";
        EXPECT_NEAR(v.Magnitude() / plain, cases[i].expected, 0.03f);
        if (spared[i].Alive()) {
            EXPECT_LT(spared[i]->rb()->velocity().Magnitude(), 1e-3f);
        }
    }
    EXPECT_LT(otherStep->rb()->velocity().Magnitude(), 1e-3f) << "other steps are not pulled";

    // After three seconds nothing pulls any more: the bodies fly on as they are.
    Seconds(2.7f);
    // By now 0.5 + 2.7 = 3.2 seconds have passed since the launch. Without weight or pull, the
    // velocity must be the same half a second later.
    const Vector3 before = pulled[0]->rb()->velocity();
    Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(pulled[0]->rb()->velocity(), before), 1e-3f);
}

// ---- exploding head ----------------------------------------------------------------------

TEST_F(PowersTest, ExplodingHeadSwellsForASecondAndSparesTheNextStep) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Floor(c);
    Ref<Enemy> launcher(Foe("Launcher", c, 0));
    // Foe builds no head, so one is added by hand for the growth to act on.
    GameObject* head = scene->CreateObject("Head", &launcher->gameObject());
    head->transform().SetLocalPosition({0, 1.7f, 0});
    launcher->Head = head;
    launcher->FxExplodeHead = Template("Effects/FxExplodeHead");
    Ref<Enemy> sameStep(Foe("Same step", c + Vector3(2, 0, 0), 0));
    Ref<Enemy> nextStep(Foe("Next step", c + Vector3(-2, 0, 0), 1));
    Frame();

    launcher->ExplodeHead();
    Seconds(0.5f);
    // Halfway through, the scale is 1 + (3 - 1) * 0.5 = 2; the tolerance of 0.1 equals 0.05
    // seconds of growth.
    EXPECT_NEAR(head->transform().localScale().x, 2, 0.1f) << "linear growth to 3 over one second";
    EXPECT_FALSE(Gone(launcher));
    EXPECT_FALSE(Gone(sameStep));
    // Brings the time to 0.95 seconds, just before the burst; the next 0.1 takes it to 1.05, just
    // after.
    Seconds(0.45f);
    EXPECT_FALSE(Gone(launcher));
    Seconds(0.1f);
    EXPECT_TRUE(Gone(launcher));
    // Both neighbours stand 2 units from the launcher, so only their step decides which of them
    // dies.
    EXPECT_TRUE(Gone(sameStep));
    EXPECT_FALSE(Gone(nextStep)) << "enemies waiting further on survive";
    EXPECT_EQ(Count<PulsePower>(), 1) << "the burst";
}

TEST_F(PowersTest, TheKDevelopmentKeyBurstsEveryHeadOnlyWhenDevelopmentKeysAreOn) {
    StartPlaying();
    Floor(BEHIND);
    Enemy* e = Foe("E", BEHIND, 0);
    GameObject* head = scene->CreateObject("Head", &e->gameObject());
    e->Head = head;
    InputSystem& input = scene->Service<InputSystem>();
    // The disabled case must come first: once a head has begun to swell, its running tween would
    // make that case fail.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        input.devKeysEnabled = enabled;
        input.TapKey('K');
        Frame();
        EXPECT_EQ(Tween::IsTweening(head->transform()), enabled);
    }
}

// ---- energy ball -----------------------------------------------------------------------------

TEST_F(PowersTest, EnergyBallGrowsSwallowsItsLauncherPullsAndBurstsOnTime) {
    StartPlaying();
    const Vector3 c = BEHIND;
    Ref<Enemy> launcher(Foe("Launcher", c, 0));
    launcher->Genkidama = Template("Effects/Genkidama");
    Ref<Enemy> pulled(Foe("Pulled", c + Vector3(5, 0, 0), 0));
    Ref<Enemy> nextStep(Foe("Next step", c + Vector3(-30, 0, 0), 1));
    Frame();
    const float start = Time::time();
    // Times are measured from the press rather than added up, so small overshoots do not pile up
    // from check to check. The small margin keeps rounding from costing an extra frame.
    auto at = [&](float t) {  // runs frames until `t` seconds after the press
        while (Time::time() - start < t - 1e-4f) Frame();
    };

    launcher->GenkidamaPower();
    std::vector<Genkidama*> balls = scene->FindComponents<Genkidama>(false);
    ASSERT_EQ(balls.size(), 1u);
    // The ball destroys itself at the end of the test, so it is followed through a handle.
    Ref<Genkidama> ball(balls[0]);
    EXPECT_TRUE(ball->transform().IsChildOf(level().transform()));
    EXPECT_LT(Vector3::Distance(ball->transform().position(), c + Vector3(0, 1, 0)), 1e-4f);
    EXPECT_EQ(ball->transform().localScale().x, 0);
    ASSERT_TRUE(ball->Vortex.Alive());
    ASSERT_TRUE(ball->Explosion.Alive());

    at(0.25f);
    // Wide bounds on purpose: they show that growth is under way at half its time without fixing
    // its curve.
    EXPECT_GT(ball->transform().localScale().x, 0.2f);
    EXPECT_LT(ball->transform().localScale().x, 1);
    EXPECT_TRUE(ball->Vortex->isPlaying());
    at(0.55f);
    EXPECT_NEAR(ball->transform().localScale().x, 1, 1e-4f) << "fully grown at half a second";
    at(0.95f);
    EXPECT_FALSE(Gone(launcher));
    // The ball appeared one unit above the launcher's feet, so a distance under 0.3 shows that the
    // launcher has really been drawn in.
    EXPECT_LT(Vector3::Distance(launcher->transform().position(), ball->transform().position()), 0.3f);
    at(1.05f);
    EXPECT_TRUE(Gone(launcher)) << "drawn into the ball, it dies at one second";
    EXPECT_GT(pulled->rb()->velocity().Magnitude(), 1) << "the others are pulled";
    at(2.95f);
    EXPECT_FALSE(Gone(pulled));
    // The vortex stays active right up to the burst, which then switches it off and starts the
    // explosion.
    EXPECT_TRUE(ball->Vortex->gameObject().activeSelf());
    at(3.05f);
    EXPECT_TRUE(Gone(pulled)) << "the burst at three seconds";
    EXPECT_FALSE(Gone(nextStep));
    EXPECT_FALSE(ball->Vortex->gameObject().activeSelf());
    EXPECT_TRUE(ball->Explosion->isPlaying());
    at(4.95f);
    // The ball outlives its burst by two seconds, during which the explosion belonging to it can
    // play.
    EXPECT_TRUE(ball.Alive());
    at(5.05f);
    EXPECT_FALSE(ball.Alive()) << "gone at five seconds";
}

}  // namespace
}  // namespace mn
