/*
 * Puts a head with a look-at constraint and a target in a small scene, runs one frame and checks
 * which way the head faces. The fixture places the head at (0, 1, 0) and makes the target source 0
 * with weight 1. Each test then moves objects or changes the constraint before calling RunFrame,
 * because the rotation is worked out during that call. The checks read the result back from the
 * head's transform.
 */
#include <gtest/gtest.h>

#include "platform/animation/LookAtConstraint.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"

namespace mn {
namespace {

/// Moves its object every frame, before the constraint runs.
class AnimationTestMover : public Behaviour {
public:
    // Written on every update, so a position set directly on the object lasts only until the next
    // frame.
    Vector3 to;
    void OnUpdate() override { transform().SetPosition(to); }
};

class AnimationLookAt : public ::testing::Test {
protected:
    void SetUp() override {
        head = scene.CreateObject("Head");
        head->transform().SetPosition({0, 1, 0});
        target = scene.CreateObject("Target");
        look = head->AddComponent<LookAtConstraint>();
        look->AddSource({Ref<Transform>(&target->transform()), 1});
    }
    Vector3 Forward() const { return head->transform().forward(); }
    static void ExpectDirection(Vector3 got, Vector3 want) {
        // Only the expected vector is normalized, so cases can give plain directions such as {-1,
        // 0, -1}. The other one must already have unit length. A dot product within 1e-4 of 1
        // allows an angle of about 0.8 degrees.
        want = want.Normalized();
        EXPECT_NEAR(Vector3::Dot(got, want), 1, 1e-4f) << got.x << " " << got.y << " " << got.z;
    }
    Scene scene;
    GameObject* head = nullptr;
    GameObject* target = nullptr;
    LookAtConstraint* look = nullptr;
};

struct AimCase {
    Vector3 target;
    bool keepUpright;
    Vector3 forward;
};

class AnimationLookAtAim : public AnimationLookAt, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AnimationLookAtAim, TurnsTowardTheSourceKeepingWorldUp) {
    const AimCase& c = GetParam();
    look->keepUpright = c.keepUpright;
    target->transform().SetPosition(c.target);
    scene.RunFrame(1.0f / 60);
    ExpectDirection(Forward(), c.forward);
    EXPECT_NEAR(head->transform().right().y, 0, 1e-4f) << "no roll: the right axis stays level";
    // A level right axis also fits a head that is upside down, so the up axis needs its own check.
    EXPECT_GT(head->transform().up().y, 0) << "the top of the head stays up";
}

// The head is at height 1, so {0, 11, 10} lies 10 up and 10 ahead: forward is {0, 1, 1}, or {0, 0,
// 1} once keepUpright drops the height.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationLookAtAim,
                         ::testing::Values(AimCase{{0, 1, 10}, false, {0, 0, 1}}, AimCase{{10, 1, 0}, false, {1, 0, 0}},
                                           AimCase{{-3, 1, -3}, false, {-1, 0, -1}},
                                           AimCase{{0, 11, 10}, false, {0, 1, 1}}, AimCase{{0, 11, 10}, true, {0, 0, 1}},
                                           AimCase{{0, -9, 10}, false, {0, -1, 1}}));

TEST_F(AnimationLookAt, AimsWhereTheSourceIsAfterTheFramesUpdates) {
    auto* mover = target->AddComponent<AnimationTestMover>();
    target->transform().SetPosition({0, 1, 10});
    // The target starts the frame at +z and is moved to +x by its update. A constraint that ran
    // before the updates would still face {0, 0, 1}.
    mover->to = {10, 1, 0};
    scene.RunFrame(1.0f / 60);
    ExpectDirection(Forward(), {1, 0, 0});
}

enum class Off { Inactive, Disabled, NoWeight, SourceDestroyed, NoSource };

class AnimationLookAtOff : public AnimationLookAt, public ::testing::WithParamInterface<Off> {};

TEST_P(AnimationLookAtOff, LeavesTheRotationAlone) {
    target->transform().SetPosition({10, 1, 0});
    switch (GetParam()) {
        case Off::Inactive: look->constraintActive = false; break;
        case Off::Disabled: look->SetEnabled(false); break;
        case Off::NoWeight: look->SetSource(0, {Ref<Transform>(&target->transform()), 0}); break;
        case Off::SourceDestroyed: scene.DestroyImmediate(target); break;
        case Off::NoSource: look->SetSource(0, {}); break;
    }
    // Aiming at the target would give a yaw of 90 degrees and a reset would give 0, so 45 tells
    // both apart from a rotation left alone.
    head->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    scene.RunFrame(1.0f / 60);
    EXPECT_NEAR(Quaternion::Angle(head->transform().rotation(), Quaternion::Euler(0, 45, 0)), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationLookAtOff,
                         ::testing::Values(Off::Inactive, Off::Disabled, Off::NoWeight, Off::SourceDestroyed, Off::NoSource));

TEST_F(AnimationLookAt, SourcesCanBeReplacedAddedAndSkipped) {
    GameObject* other = scene.CreateObject("Other");
    other->transform().SetPosition({-10, 1, 0});
    target->transform().SetPosition({10, 1, 0});
    // The first source keeps its weight but loses its transform (what the player does when it
    // stops looking at an enemy): the next source with weight is used.
    EXPECT_EQ(look->AddSource({Ref<Transform>(&other->transform()), 0.5f}), 1);
    // This is a copy: clearing its transform changes nothing in the constraint until SetSource
    // writes it back.
    ConstraintSource first = look->GetSource(0);
    first.transform.Reset();
    look->SetSource(0, first);
    scene.RunFrame(1.0f / 60);
    ExpectDirection(Forward(), {-1, 0, 0});
    EXPECT_EQ(look->GetSource(0).weight, 1);

    LogCapture log;
    // Only indices 0 and 1 exist here. Index 7 is reported in the log and does not make the list
    // grow.
    look->SetSource(7, {Ref<Transform>(&target->transform()), 1});
    EXPECT_TRUE(log.Contains("no source 7"));
    EXPECT_EQ(look->sourceCount(), 2);
}

TEST_F(AnimationLookAt, RotationOffsetTurnsAfterAiming) {
    target->transform().SetPosition({0, 1, 10});
    // Aiming alone gives +z; a further 90 degrees about y turns that to +x.
    look->rotationOffset = {0, 90, 0};
    scene.RunFrame(1.0f / 60);
    ExpectDirection(Forward(), {1, 0, 0});
}

}  // namespace
}  // namespace mn
