/*
 * Puts enemies through jumping, glowing, growing, walking, dying and being released, and checks
 * what a player would see, hear or feel. Most tests spawn into a bare level, act on the enemy
 * directly, and read its body, colours or the recorded sounds. Simulated time moves only when
 * frames are run, so a value read straight after a call shows that call alone. The last two tests
 * need a running game with a map, since they check how a death or a landed attack reaches the step
 * and the game state.
 */
#include "tests/enemies/EnemyWorld.h"

#include <cmath>

#include "enemies/AIEnemy.h"
#include "platform/physics/Joint.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace mn {
namespace {

using test::GameFixture;

class EnemyActorTest : public test::EnemyWorld {};

TEST_F(EnemyActorTest, OneJumpPerThreeQuartersOfASecond) {
    Enemy* e = SpawnEnemy({0, 0, 0});
    ASSERT_NE(e, nullptr);
    e->StartControlled();
    std::vector<float> jumps;
    // With a cooldown of 0.75 s, presses at 0, 0.75 and 1.5 s are accepted and the next would come
    // at 2.25 s, past the end of the loop, hence three jumps below.
    for (int i = 0; i < 120; ++i) {  // pressed every frame for 2 s
        const int before = services->audio().Count("Jump");
        e->Jump(6);
        if (services->audio().Count("Jump") > before) {
            jumps.push_back(Time::time());
            // Read before Frame(), so gravity has not yet eaten into the speed.
            EXPECT_NEAR(e->rb()->velocity().y, 6, 1e-4f) << "the jump sets the upward speed";
        }
        Frame();
    }
    ASSERT_EQ(jumps.size(), 3u);
    for (size_t i = 1; i < jumps.size(); ++i) {
        EXPECT_GE(jumps[i] - jumps[i - 1], Enemy::JUMP_COOLDOWN - 1e-4f);
        // A press can only land on a frame, so a jump may come up to two frames late, but not
        // early.
        EXPECT_LE(jumps[i] - jumps[i - 1], Enemy::JUMP_COOLDOWN + 2 * DT);
    }
}

TEST_F(EnemyActorTest, TakenOverTheWholeBodyGlowsAndGetsItsOwnColoursBackOnRelease) {
    Enemy* e = SpawnEnemy({0, 0, 0});
    ASSERT_NE(e, nullptr);
    Frame();
    ASSERT_FALSE(e->materials.empty());
    const Color glow = e->materials.front().color;
    std::vector<MeshRenderer*> body{e->bodyRenderer()};
    for (const auto& part : e->glowParts) body.push_back(part.Get());
    ASSERT_GE(body.size(), 6u) << "torso, head, arms and legs";
    std::vector<Color> before;
    for (MeshRenderer* r : body) {
        ASSERT_NE(r, nullptr);
        before.push_back(r->materials.front().color);
        // If a part already had the glow colour, the checks after the takeover would pass without
        // anything changing.
        EXPECT_NE(before.back(), glow);
    }
    e->StartControlled();
    for (MeshRenderer* r : body) EXPECT_EQ(r->materials.front().color, glow) << r->gameObject().name;
    e->EndControlled();
    for (size_t i = 0; i < body.size(); ++i) EXPECT_EQ(body[i]->materials.front().color, before[i]);
}

TEST_F(EnemyActorTest, GrowthCompoundsAndBlocksMovesButNotStops) {
    Enemy* e = SpawnEnemy({0, 0, 0});
    e->StartControlled();
    e->GrowUp();
    Seconds(0.5f);
    // Half a second in, the first growth is still running. Were this call counted, the scale would
    // head for 2.25 instead of 1.5 and a third Grow sound would be heard by the end.
    e->GrowUp();  // ignored: still growing
    EXPECT_TRUE(e->fxBoost->activeSelf());
    // Clears any leftover speed, so the zero checked after Move can only mean that Move did
    // nothing.
    e->rb()->SetVelocity({0, 0, 0});
    e->Move({1, 0, 0});
    EXPECT_EQ(e->rb()->velocity(), Vector3::Zero()) << "no move while growing";
    e->rb()->SetVelocity({2, 0, 0});
    e->StopMovement();
    EXPECT_EQ(e->rb()->velocity(), Vector3::Zero()) << "stopping works while growing";
    Seconds(0.6f);
    EXPECT_NEAR(e->transform().localScale().x, 1.5f, 1e-5f);
    EXPECT_FALSE(e->fxBoost->activeSelf());
    e->GrowUp();
    Seconds(1.1f);
    // Each growth multiplies the current scale by 1.5: from 1 to 1.5, then 1.5 x 1.5 = 2.25.
    EXPECT_NEAR(e->transform().localScale().x, 2.25f, 1e-5f);
    EXPECT_EQ(services->audio().Count("Grow"), 2);
    e->Move({1, 0, 0});
    EXPECT_GT(e->rb()->velocity().Magnitude(), 4.9f) << "moves again once grown";
}

TEST_F(EnemyActorTest, FootstepVolumeFollowsDistanceAndSizeDecidesSoundAndShake) {
    struct Case {
        float scale;
        float distance;
        const char* sound;  // prefix of the sound, or null for silence
        float volume;
        bool shake;
    };
    // At normal size the volume fits 0.1 x (1 - distance / 100): 0.05 at 50 m and silence from 100
    // m on. The 1.9 and 3.9 rows bracket the size where shaking starts, the 3.9 and 4.0 rows the
    // size where the sound changes to one that stays at 0.5 even 140 m away.
    const Case cases[] = {
        {1.0f, 0, "Footstep_Concrete", 0.1f, false},  {1.0f, 50, "Footstep_Concrete", 0.05f, false},
        {1.0f, 100, nullptr, 0, false},               {1.0f, 140, nullptr, 0, false},
        {1.9f, 0, "Footstep_Concrete", 0.1f, false},  {3.9f, 0, "Footstep_Concrete", 0.1f, true},
        {4.0f, 0, "BigFootstep", 0.5f, true},         {4.0f, 140, "BigFootstep", 0.5f, true},
    };
    Enemy* e = SpawnEnemy({0, 0, 0});
    e->Activation();
    Frame();
    ASSERT_TRUE(e->GetComponent<AIEnemy>()->IsEnabled());
    Transform& view = CameraOf(rig)->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", distance " << c.distance);
        Seconds(0.3f);  // earlier shakes are over, and the repeat guard lets the sound through
        ASSERT_FALSE(Tween::IsTweening(view));
        e->transform().SetLocalScale({c.scale, c.scale, c.scale});
        const Vector3 at = e->transform().position();
        playerComp->transform().SetPosition(at - Vector3(0, 0, c.distance));
        // Checked exactly because the 100 m row sits on the edge of silence, where a small error
        // would give a faint step.
        ASSERT_EQ(Vector3::Distance(at, playerComp->transform().position()), c.distance);
        services->audio().Clear();
        e->FootStep();
        const auto& played = services->audio().played();
        if (c.sound) {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].name.rfind(c.sound, 0), 0u) << played[0].name;
            EXPECT_NEAR(played[0].volume, c.volume, 1e-5f);
        } else {
            EXPECT_TRUE(played.empty());
        }
        // The shake is seen as a tween on the camera's transform, which is why none may be left
        // over from the previous case.
        EXPECT_EQ(Tween::IsTweening(view), c.shake);
    }
    e->GetComponent<AIEnemy>()->SetEnabled(false);
    services->audio().Clear();
    e->FootStep();
    EXPECT_TRUE(services->audio().played().empty()) << "only enemies walking under their AI make steps";
}

TEST_F(EnemyActorTest, TwoDeathsInOneFrameCryOnceAndThrowTheRagdollTwice) {
    Enemy* once = SpawnEnemy({-4, 0, 0});
    Enemy* twice = SpawnEnemy({4, 0, 0});
    // Taken before the deaths: the body leaves its enemy and stays in the scene, while the enemy
    // itself may be gone a frame later.
    GameObject* onceBody = once->ragdoll.Get();
    GameObject* twiceBody = twice->ragdoll.Get();
    // Its joints let go, the head flies clear of the other parts, so one step of it shows the
    // push alone (jointed, the body shares it out).
    for (GameObject* body : {onceBody, twiceBody})
        for (Joint* j : body->GetComponentsInChildren<Joint>(true)) j->SetEnabled(false);
    auto headSpeed = [](GameObject* ragdoll) { return ragdoll->FindChild("Head")->GetComponent<Rigidbody>()->velocity(); };
    const Vector3 offset(0, 0.5f, -2);

    // The push comes from 2 m behind and 0.5 m above the enemy's origin, so it goes mainly along
    // +z, the axis compared at the end.
    twice->Die(true, 300, twice->transform().position() + offset);
    twice->Die(true, 300, twice->transform().position() + offset);
    // Counted before the other enemy dies, whose own cry would raise it to 2.
    EXPECT_EQ(Played("DeathMan"), 1) << "the second death finds the ragdoll shown";
    EXPECT_GE(Played("Punch"), 1);
    once->Die(true, 300, once->transform().position() + offset);
    Frame(2);  // one physics step
    ASSERT_TRUE(onceBody->activeInHierarchy());
    ASSERT_TRUE(twiceBody->activeInHierarchy());
    EXPECT_EQ(onceBody->parent(), nullptr) << "the ragdoll outlives the enemy";
    // The same push from the same place, once and twice: compare along the push.
    const float pushedOnce = headSpeed(onceBody).z, pushedTwice = headSpeed(twiceBody).z;
    EXPECT_GT(pushedOnce, 1);
    // Two equal pushes add up to twice the speed, within 2 % of one push: for 5 m/s that is 10,
    // give or take 0.1.
    EXPECT_NEAR(pushedTwice, 2 * pushedOnce, 0.02f * pushedOnce);
}

TEST_F(EnemyActorTest, ReleasedInTheAirStaysInPhysicsModeAndOnTheGroundWalksAgain) {
    Enemy* e = SpawnEnemy({0, 0, 0});
    e->StartControlled();
    EXPECT_FALSE(e->rb()->isKinematic());
    e->EndControlled();
    EXPECT_TRUE(e->rb()->isKinematic()) << "released on the ground";
    EXPECT_TRUE(e->GetComponent<AIEnemy>()->IsEnabled());
    e->StartControlled();
    e->transform().SetPosition({0, 8, 0});
    // Lets the ground check notice the new height before control is released.
    Frame(2);
    e->EndControlled();
    EXPECT_FALSE(e->rb()->isKinematic()) << "released in the air";
    // Under gravity of 9.81 m/s² an 8 m fall takes about 1.3 s, so 2 s covers the landing.
    Seconds(2);
    EXPECT_TRUE(e->isGrounded());
    EXPECT_FALSE(e->rb()->isKinematic()) << "landing does not bring the AI back";
    EXPECT_FALSE(e->GetComponent<AIEnemy>()->IsEnabled());
}

// ---- in a level ----------------------------------------------------------------------------

class EnemyInLevelTest : public GameFixture {
protected:
    int Played(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : services->audio().played())
            if (p.name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(EnemyInLevelTest, TheLastEnemyOfTheRunningStepEndsItButNotAfterALoss) {
    for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(lostFirst ? "after a loss" : "while playing");
        // The framework has already called SetUp once, so each pass tears that level down and
        // builds a fresh one; the last is left for the framework's own TearDown.
        TearDown();
        SetUp();
        Start();
        game().SetState(Game::States::Playing);
        Seconds(2.1f);
        Step* step = map()->currentStep();
        ASSERT_EQ(step->enemies.size(), 1u);
        Enemy* e = step->enemies[0].Get();
        if (lostFirst) game().Lose();
        e->Die(true, 200, e->transform().position());
        Frame();
        // While playing, the death of the step's single enemy moves the map from step 0 to step 1.
        // After a loss the enemy stays in the list and the map does not advance.
        EXPECT_EQ(map()->actualStep, lostFirst ? 0 : 1);
        EXPECT_EQ(step->enemies.size(), lostFirst ? 1u : 0u);
    }
}

TEST_F(EnemyInLevelTest, AnAttackThatLandsLosesTheLevelAndLaterHitsOnlyShakeAndSound) {
    Start();
    game().SetState(Game::States::Playing);
    Seconds(2.1f);
    Enemy* e = map()->currentStep()->enemies[0].Get();
    e->Damage();
    EXPECT_EQ(game().state(), Game::States::Lose);
    EXPECT_EQ(services->haptics().Count(HapticImpact::Heavy), 1);
    Frame(3);
    e->Damage();
    EXPECT_EQ(game().state(), Game::States::Lose);
    EXPECT_EQ(services->haptics().Count(HapticImpact::Heavy), 2);
    EXPECT_EQ(Played("Punch"), 2);
}

}  // namespace
}  // namespace mn
