/*
 * Checks that a camera shake moves the view only for its own time and puts it back exactly where
 * it was. Most tests use the small enemy world with a rig made by hand; the last one starts the
 * real game to see that Cam finds the rig's camera there as well. Each test notes the local
 * position of the view first, starts a shake, then steps time and compares with that base.
 */
#include "tests/enemies/EnemyWorld.h"

#include "core/Cam.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/tween/Tween.h"

namespace mn {
namespace {

class CamShakeTest : public test::EnemyWorld {
protected:
    // Follows the fixture's first rig, whichever rig is bound. After a rig change it therefore
    // still gives the old view.
    Transform& View() { return CameraOf(rig)->transform(); }
};

TEST_F(CamShakeTest, HeavyShakeStaysWithinItsStrengthInTheViewPlaneAndEndsOnTheBase) {
    const Vector3 base = View().localPosition();
    ASSERT_EQ(cam->qlCamera.Get(), CameraOf(rig));
    EXPECT_EQ(cam->basePosition(), base);
    cam->CamShakeHeavy();
    float moved = 0;
    for (int i = 0; i < 29; ++i) {  // just under 0.5 s
        Frame();
        const Vector3 d = View().localPosition() - base;
        EXPECT_LE(std::abs(d.x), 0.5f + 1e-4f);
        EXPECT_LE(std::abs(d.y), 0.5f + 1e-4f);
        EXPECT_EQ(d.z, 0.0f) << "only the x and y of the view move";
        moved = std::max(moved, d.Magnitude());
    }
    // The limits above would also hold for a view that never moved, so some movement is asked for.
    EXPECT_GT(moved, 0.05f);
    Frame(3);
    EXPECT_EQ(View().localPosition(), base);
}

TEST_F(CamShakeTest, ShortShakesRattleTenTimesOverTheirDurationNotOnceOutAndBack) {
    struct Case {
        const char* name;
        void (*shake)(Cam&);
        float duration;
    } cases[] = {{"mini", [](Cam& c) { c.CamShakeMini(); }, 0.1f},
                 {"light", [](Cam& c) { c.CamShakeLight(); }, 0.2f},
                 {"heavy", [](Cam& c) { c.CamShakeHeavy(); }, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 base = View().localPosition();
        c.shake(*cam);
        // Sampled finely: every turn of the path is a change of direction of the shake.
        constexpr int SAMPLES = 200;
        // A turn is counted when two steps in a row differ in direction by more than about 8
        // degrees, whose cosine is 0.99. Steps shorter than a millionth of a unit are passed over,
        // as their direction means nothing.
        Vector3 last = base, lastStep;
        int turns = 0;
        for (int i = 0; i < SAMPLES; ++i) {
            scene->RunFrame(c.duration / SAMPLES);
            const Vector3 step = View().localPosition() - last;
            if (step.SqrMagnitude() > 1e-12f && lastStep.SqrMagnitude() > 1e-12f &&
                Vector3::Dot(step.Normalized(), lastStep.Normalized()) < 0.99f)
                ++turns;
            if (step.SqrMagnitude() > 1e-12f) lastStep = step;
            last = View().localPosition();
        }
        // Two turns of slack for what the sampling misses. With ten vibrations eight turns are
        // enough, while a single swing out and back would show just one.
        EXPECT_GE(turns, Cam::SHAKE_VIBRATIONS - 2);
        Frame(3);
        EXPECT_EQ(View().localPosition(), base);
    }
}

TEST_F(CamShakeTest, TwoOverlappingShakesEndWithTheCameraOnItsBase) {
    const Vector3 base = View().localPosition();
    // The first number is the duration. This shake runs from 0 to 0.5 s and the next from 0.2 to
    // 0.8 s, so at 0.6 s only the second is left and at 0.9 s none is. The second starts while the
    // view is off its place, so it must not take that position for the base.
    cam->CamShake(0.5f, 0.5f);
    Seconds(0.2f);
    cam->CamShake(0.6f, 0.3f);
    Seconds(0.4f);  // the first has ended, the second still runs
    EXPECT_TRUE(Tween::IsTweening(View()));
    EXPECT_NE(View().localPosition(), base);
    Seconds(0.3f);
    EXPECT_FALSE(Tween::IsTweening(View()));
    EXPECT_EQ(View().localPosition(), base);
}

TEST_F(CamShakeTest, AfterARigChangeShakesMoveTheNewViewAndRestoreItsOwnBase) {
    const Vector3 oldBase = View().localPosition();
    Character* second = MakeRig("Rig2", {0.1f, 0.3f, -0.2f});
    // The event that tells Cam of the new rig. The shake below has to act on the camera of that
    // rig, whose base is the position given to MakeRig.
    playerComp->OnChangeCharacter.Invoke(second);
    Transform& newView = CameraOf(second)->transform();
    cam->CamShakeLight();
    Frame(3);
    EXPECT_NE(newView.localPosition(), Vector3(0.1f, 0.3f, -0.2f));
    EXPECT_EQ(View().localPosition(), oldBase) << "the old rig's view is left alone";
    Seconds(0.3f);
    EXPECT_EQ(newView.localPosition(), Vector3(0.1f, 0.3f, -0.2f));
}

TEST_F(CamShakeTest, ImpactShakesOnceByDefaultOrAtEveryCollision) {
    struct Case {
        bool oneTimeOnly;
        int shakes;
    };
    for (const Case c : {Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.oneTimeOnly);
        auto* impact = scene->CreateObject("Rock")->AddComponent<ImpactCamShake>();
        impact->oneTimeOnly = c.oneTimeOnly;
        int shakes = 0;
        for (int hit = 0; hit < 3; ++hit) {
            // Called directly with an empty collision, so no bodies have to meet. Whether the view
            // is moving right after the call tells if this hit shook it.
            impact->OnCollisionEnter(Collision{});
            if (Tween::IsTweening(View())) ++shakes;
            Seconds(0.3f);  // each shake is over before the next hit
        }
        EXPECT_EQ(shakes, c.shakes);
    }
}

}  // namespace
}  // namespace mn

namespace mn {
namespace {

class CamInGameTest : public test::GameFixture {};

TEST_F(CamInGameTest, TheCamFollowsTheCameraOfTheRigBoundForTheLevel) {
    Start();
    Cam* cam = QLBehaviour::CAM.Get();
    ASSERT_NE(cam, nullptr);
    Camera* view = player()->character()->gameObject().GetComponentInChildren<Camera>();
    ASSERT_NE(view, nullptr) << "the rig has a camera";
    EXPECT_EQ(cam->qlCamera.Get(), view);
    const Vector3 base = view->transform().localPosition();
    cam->CamShakeHeavy();
    // Past the 0.5 s of a heavy shake, so the view has to be at rest.
    Seconds(0.6f);
    EXPECT_EQ(view->transform().localPosition(), base);
}

}  // namespace
}  // namespace mn
