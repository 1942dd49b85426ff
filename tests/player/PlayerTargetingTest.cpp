/*
 * Checks how the laser takes, keeps and drops enemies, and how a drag turns the rig or locks its
 * view on the target. The targeting tests put colliders in front of the rig, run frames so that
 * the ray is cast, then read the target and the recorded events. A new enemy or a moved rig
 * therefore shows in the target only after a frame. Drags go straight to the pan recognizer as
 * began, moved and ended touches, and the turn is read back at once.
 */
#include <cmath>

#include "tests/player/PlayerFixture.h"

#include "platform/animation/LookAtConstraint.h"
#include "platform/render/LineRenderer.h"

namespace mn {
namespace {

using test::PlayerEventLog;
using test::PlayerFixture;

class PlayerTargetingTest : public PlayerFixture {
protected:
    PlayerEventLog log;
};

TEST_F(PlayerTargetingTest, SweepingFromOneEnemyToAnotherReleasesThenTakesWithOneCueEach) {
    StartPlaying();
    Enemy* a = EnemyAhead("A", 0, 10);
    Enemy* b = EnemyAhead("B", 6, 10);
    Frame();
    ASSERT_EQ(player()->Target(), a);
    EXPECT_EQ(a->state(), Enemy::State::Controlled);
    EXPECT_EQ(player()->aimLine()->colorGradient.Evaluate(0), player()->laserActif.Evaluate(0));

    Seconds(0.1f);  // past the cues' repeat guard
    log.Listen(*player());
    services->haptics().Clear();
    services->audio().Clear();
    // B stands 6 to the side and 10 ahead, so the yaw is atan2(6, 10), about 31 degrees, and the
    // laser goes from A to B within one frame.
    PlaceRig(ARENA, YawTowards(ARENA, b->transform().position()));
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"lose", "set:B"}));
    EXPECT_EQ(a->state(), Enemy::State::Normal);
    EXPECT_EQ(b->state(), Enemy::State::Controlled);
    EXPECT_EQ(player()->Target(), b);
    EXPECT_EQ(services->haptics().pulses().size(), 1u);
    EXPECT_EQ(services->audio().Count("MindControl"), 1);

    Seconds(1);  // resting on the same enemy: no further cue
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(services->haptics().pulses().size(), 1u);
    EXPECT_EQ(services->audio().Count("MindControl"), 1);

    PlaceRig(ARENA, -60);  // nothing there
    Frame();
    EXPECT_EQ(player()->Target(), nullptr);
    EXPECT_EQ(b->state(), Enemy::State::Normal);
    EXPECT_EQ(log.events.back(), "lose");
    EXPECT_EQ(player()->aimLine()->colorGradient.Evaluate(0), player()->laserNull.Evaluate(0));
}

TEST_F(PlayerTargetingTest, TaggedObjectsWithoutEnemyAndUntaggedEnemiesAreNeverTaken) {
    StartPlaying();
    GameObject* statue = scene->CreateObject("Statue");
    statue->tag = "Enemy";
    statue->transform().SetPosition(ARENA + Vector3(0, 0, 8));
    // The collider stops the ray at the statue, which carries the tag but has no Enemy component
    // to take. Hidden, four units further along the same line, would become the target if the
    // laser passed through.
    statue->AddComponent<BoxCollider>();
    Enemy* hidden = EnemyAhead("Hidden", 0, 12);  // behind the statue
    log.Listen(*player());
    Seconds(0.5f);
    EXPECT_EQ(player()->Target(), nullptr);
    EXPECT_EQ(hidden->state(), Enemy::State::Normal);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(services->audio().Count("MindControl"), 0);
}

TEST_F(PlayerTargetingTest, AChildColliderOfAnEnemyTakesItOnceWithoutFlicker) {
    StartPlaying();
    GameObject* o = scene->CreateObject("Tall");
    o->tag = "Enemy";
    o->transform().SetPosition(ARENA + Vector3(0, -1, 10));
    // The root holds the Enemy component but no collider. What the ray meets is the tagged child
    // below, so the enemy has to be found from there, and recognised as the same one from frame to
    // frame.
    Enemy* enemy = o->AddComponent<Enemy>();
    GameObject* body = scene->CreateObject("Body", o);
    body->tag = "Enemy";
    body->transform().SetLocalPosition({0, 1, 0});
    body->AddComponent<BoxCollider>();
    log.Listen(*player());
    Seconds(0.5f);
    EXPECT_EQ(player()->Target(), enemy);
    EXPECT_EQ(log.events, (std::vector<std::string>{"set:Tall"}));
    EXPECT_EQ(services->audio().Count("MindControl"), 1);
}

TEST_F(PlayerTargetingTest, LaserIsDrawnAtFullLengthAndNothingIsAimedOutsidePlay) {
    StartPlaying();
    Enemy* a = EnemyAhead("A", 0, 5);
    Frame();
    LineRenderer* line = player()->aimLine();
    const Transform& t = line->transform();
    EXPECT_LT(Vector3::Distance(line->GetPosition(0), t.position()), 1e-4f);
    EXPECT_NEAR(Vector3::Distance(line->GetPosition(0), line->GetPosition(1)), player()->range(), 1e-3f)
        << "full length even though the ray stops at the enemy";
    ASSERT_EQ(player()->Target(), a);

    game().Lose();  // leaving play does not release the target, and no ray is cast any more
    // Turned a quarter away, a ray cast now would miss the enemy and drop the target, so the
    // target that remains shows that no ray ran.
    PlaceRig(ARENA, 90);
    Frame();
    EXPECT_EQ(player()->Target(), a);
}

TEST_F(PlayerTargetingTest, LoseTargetWithoutTargetStillResetsTheLaserAndAnnounces) {
    StartPlaying();
    // There is no target at this point, so the active colours are put on by hand; otherwise the
    // last check would pass on a laser that was idle all along.
    player()->aimLine()->colorGradient = player()->laserActif;
    log.Listen(*player());
    player()->LoseTarget();
    EXPECT_EQ(log.events, (std::vector<std::string>{"lose"}));
    EXPECT_EQ(player()->aimLine()->colorGradient.Evaluate(0.5f), player()->laserNull.Evaluate(0.5f));
}

/// Pan reports on a 1344-pixel-tall screen: 10 pixels turn the view by 2 degrees.
TEST_F(PlayerTargetingTest, PanTurnsTwoDegreesPerTenPixelsOnA1344PixelScreenAndClampsPitch) {
    StartPlaying();
    scene->Service<InputSystem>().SetScreenSize(620, 1344);
    EXPECT_FLOAT_EQ(Player::DegreesPerPixel(1344), 0.2f);
    PanGestureRecognizer& pan = scene->Service<InputSystem>().pan();
    struct Case {
        const char* what;
        Vector2 step;
        int reports;
        float pitch;  // expected, -40..40
        float yaw;    // expected, 0..360
    };
    // Pitch grows downwards, hence -2 for looking up. Forty reports of 10 pixels ask for 80
    // degrees and stop at 40, while 200 reports sideways add up to 400 degrees, which read as 400
    // - 360 = 40.
    const Case cases[] = {
        {"up 10 px looks up 2 degrees", {0, 10}, 1, -2, 0},
        {"down 10 px looks down 2 degrees", {0, -10}, 1, 2, 0},
        {"right 10 px turns right 2 degrees", {10, 0}, 1, 0, 2},
        {"long drag down stops at 40", {0, -10}, 40, 40, 0},
        {"long drag up stops at -40", {0, 10}, 40, -40, 0},
        {"yaw is not limited", {10, 0}, 200, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceRig(ARENA, 0);
        Vector2 at{300, 600};
        pan.TouchBegan(1, at);
        for (int i = 0; i < c.reports; ++i) {
            at = at + c.step;
            pan.TouchMoved(1, at);
        }
        pan.TouchEnded(1, at);
        const Vector3 e = rig().transform().localEulerAngles();
        // The angle is read back in 0 to 360, so 2 degrees up appears as 358 and is brought to -2
        // before the comparison.
        const float pitch = e.x > 180 ? e.x - 360 : e.x;
        EXPECT_NEAR(pitch, c.pitch, 0.01f);
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), c.yaw, 0.01f);
        EXPECT_NEAR(e.z > 180 ? e.z - 360 : e.z, 0, 0.01f) << "roll stays";
    }

    game().Lose();  // outside play a drag turns nothing
    PlaceRig(ARENA, 0);
    pan.TouchBegan(1, {300, 600});
    pan.TouchMoved(1, {350, 650});
    pan.TouchEnded(1, {350, 650});
    EXPECT_NEAR(rig().transform().localEulerAngles().y, 0, 0.01f);
}

TEST(PlayerAngleClampTest, KeepsPitchWithinFortyDegreesOfLevel) {
    struct Case {
        float in, out;
    };
    // Results lie on a full circle, and angles past the half turn count as negative: 190 means
    // -170, is held at -40 and comes back as 320, while 170 is held at 40. A negative input is
    // wrapped too, so -5 gives 355.
    const Case cases[] = {{0, 0}, {39, 39}, {41, 40}, {170, 40}, {190, 320}, {319, 320}, {330, 330}, {-5, 355}, {-50, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(Player::ClampAngle(c.in, -40, 40), c.out);
    }
}

TEST_F(PlayerTargetingTest, DragEndLocksTheViewAndADragStartUnlocksItUnlessAButtonIsHeld) {
    StartPlaying();
    Enemy* a = EnemyAhead("A", 0, 10);
    Frame();
    ASSERT_EQ(player()->Target(), a);
    PanGestureRecognizer& pan = scene->Service<InputSystem>().pan();
    LookAtConstraint* look = player()->lookAtConstraint();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->IsEnabled());

    pan.TouchBegan(1, {300, 600});
    pan.TouchMoved(1, {301, 600});
    pan.TouchEnded(1, {301, 600});
    EXPECT_TRUE(look->IsEnabled());
    EXPECT_EQ(look->GetSource(0).transform.Get(), a->lookPoint.Get());
    EXPECT_FLOAT_EQ(look->GetSource(0).weight, 1) << "the source keeps its weight";

    // The enemy walks sideways; the locked view follows it.
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 0.05 take the enemy 3 to the side at a distance of 10, about 17 degrees.
        // Its capsule has a radius of 0.5, so a rig that stood still would have lost it.
        a->transform().SetPosition(a->transform().position() + Vector3(0.05f, 0, 0));
        Frame();
    }
    EXPECT_EQ(player()->Target(), a);
    EXPECT_GT(rig().transform().eulerAngles().y, 10.0f) << "the rig turned after it";

    player()->SetUsingButton(true);
    pan.TouchBegan(1, {300, 600});
    pan.TouchMoved(1, {302, 600});
    EXPECT_TRUE(look->IsEnabled()) << "a drag begun while a button is held keeps the lock";
    pan.TouchEnded(1, {302, 600});
    EXPECT_TRUE(look->IsEnabled());

    player()->SetUsingButton(false);
    pan.TouchBegan(1, {300, 600});
    pan.TouchMoved(1, {302, 600});
    EXPECT_FALSE(look->IsEnabled());
    EXPECT_FALSE(look->GetSource(0).transform.Alive());
    // With the target still held, the end of this drag locks the view again, as the first drag
    // did, so LoseTarget has a lock to end.
    pan.TouchEnded(1, {302, 600});

    player()->LoseTarget();
    EXPECT_FALSE(look->IsEnabled()) << "losing the target ends the lock";
}

TEST_F(PlayerTargetingTest, EachLevelBindsTheRigOfTheStoredGamepadLevelOrTheFirstOne) {
    Start();
    log.Listen(*player());
    struct Case {
        int gamepadLevel;
        int rigLevel;
    };
    // Levels 9 and 0 have no rig of their own and fall back to the first. Level 9 comes right
    // after 3, so a rig merely left over from the previous case would be noticed.
    const Case cases[] = {{2, 2}, {3, 3}, {9, 1}, {0, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamepadLevel);
        log.Clear();
        // The stored level has to be set before Reset, which binds the rig anew. The frame after
        // it lets the old rig, destroyed but present until the frame ends, leave the player's
        // children.
        data().SetGamepadLevel(c.gamepadLevel);
        game().Reset();
        Frame();
        Character* bound = player()->character();
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->level, c.rigLevel);
        EXPECT_EQ(log.Count("rig"), 1);
        int rigs = 0;
        for (const auto& child : player()->gameObject().children()) rigs += child->GetComponent<Character>() ? 1 : 0;
        EXPECT_EQ(rigs, 1) << "the previous rig is gone";
        ASSERT_NE(player()->aimLine(), nullptr);
        EXPECT_TRUE(player()->aimLine()->gameObject().transform().IsChildOf(bound->transform()));
        EXPECT_EQ(player()->laserNull.Evaluate(0), player()->aimLine()->colorGradient.Evaluate(0));
        EXPECT_EQ(player()->lookAtConstraint(), bound->gameObject().GetComponent<LookAtConstraint>());
    }
}

}  // namespace
}  // namespace mn
