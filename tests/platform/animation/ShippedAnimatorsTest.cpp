// The controllers under assets/Animators/ against what the game's components set and receive.
#include <set>

#include "platform/resources/Resources.h"
#include "tests/platform/animation/AnimationTestSupport.h"

namespace mn {
namespace {

using test::AnimationRecorder;
using Sequence = std::vector<std::string>;

// Must run before a controller is loaded. The cache is cleared after the root changes, so a
// controller loaded earlier in the same process from another root is not reused.
void UseSourceAssets() {
    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    AnimatorController::ClearCache();
}

struct Name {
    const char* file;
    const char* parameter;
    ParameterType type;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Name& n, std::ostream* os) { *os << n.file << " " << n.parameter; }

class AnimationShippedParameters : public ::testing::TestWithParam<Name> {};

TEST_P(AnimationShippedParameters, ControllerHasWhatTheGameSets) {
    UseSourceAssets();
    const Name& n = GetParam();
    auto ctl = AnimatorController::Load(n.file);
    ASSERT_TRUE(ctl) << ctl.ErrorMessage();
    const int i = ctl.Value()->FindParameter(n.parameter);
    // A negative index means the parameter was not found, so the test has to stop here before the
    // index is used.
    ASSERT_GE(i, 0) << n.parameter;
    EXPECT_EQ(ctl.Value()->parameters[i].type, n.type) << n.parameter;
}

constexpr ParameterType T = ParameterType::Trigger, B = ParameterType::Bool, F = ParameterType::Float;

INSTANTIATE_TEST_SUITE_P(Animation, AnimationShippedParameters,
    ::testing::Values(
        // The enemy actor, its weapons, powers and the interactions it holds.
        Name{"Animators/Enemy", "Attack", T}, Name{"Animators/Enemy", "Jump", T}, Name{"Animators/Enemy", "Slash", T},
        Name{"Animators/Enemy", "GrowUp", T}, Name{"Animators/Enemy", "Sit", T}, Name{"Animators/Enemy", "Spinner", T},
        Name{"Animators/Enemy", "Interact", T}, Name{"Animators/Enemy", "Run", B},
        Name{"Animators/Enemy", "Controlled", B}, Name{"Animators/Enemy", "Carry", B},
        Name{"Animators/Enemy", "Direction", F}, Name{"Animators/Enemy", "Speed", F},
        // The gamepad rig's buttons.
        Name{"Animators/GamepadRig", "PressAction1", T}, Name{"Animators/GamepadRig", "PressAction2", T},
        Name{"Animators/GamepadRig", "PressAction3", T}, Name{"Animators/GamepadRig", "PressAction4", T},
        Name{"Animators/GamepadRig", "PressAction5", T}, Name{"Animators/GamepadRig", "PressAction6", T},
        Name{"Animators/GamepadRig", "PressActionExtra", T}, Name{"Animators/GamepadRig", "PressUpArrow", B},
        Name{"Animators/GamepadRig", "PressDownArrow", B}, Name{"Animators/GamepadRig", "PressLeftArrow", B},
        Name{"Animators/GamepadRig", "PressRightArrow", B},
        // The ally.
        Name{"Animators/Ally", "Run", F}));

/// An enemy with the shipped controller; the recorder stands in for Enemy, WeaponsHolder and
/// EnemySound, which receive these calls in the game.
class AnimationShippedEnemy : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60;
    void SetUp() override {
        UseSourceAssets();
        GameObject* enemy = scene.CreateObject("Enemy");
        animator = enemy->AddComponent<Animator>();
        animator->controller = "Animators/Enemy";
        recorder = enemy->AddComponent<AnimationRecorder>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // loaded controller.
        ASSERT_NE(animator->Controller(), nullptr);
    }
    // Turns seconds into whole frames, adding 0.5 so that float error cannot lose one: 0.15 s is 9
    // frames and 2.5 s is 150. The callback runs before its frame, so what it sets is seen by that
    // same frame; an empty callback is skipped.
    void Run(float seconds, const std::function<void()>& everyFrame = {}) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (everyFrame) everyFrame();
            scene.RunFrame(FRAME);
        }
    }
    Scene scene;
    Animator* animator = nullptr;
    AnimationRecorder* recorder = nullptr;
};

struct Action {
    const char* trigger;
    const char* state;
    // The complete list of recorded calls in order; an empty list means that the action must make
    // no call at all.
    Sequence calls;
    bool returnsToIdle;
};

void PrintTo(const Action& a, std::ostream* os) { *os << a.trigger; }

class AnimationShippedEnemyAction : public AnimationShippedEnemy, public ::testing::WithParamInterface<Action> {};

// Looks twice: after 9 frames the action's state must have been entered, and 120 frames later all
// its calls must have arrived. By then the animator is back in Idle, or still in the state for
// actions that hold, such as Sit.
TEST_P(AnimationShippedEnemyAction, TriggerPlaysItsStateAndKeyFrames) {
    const Action& a = GetParam();
    animator->SetTrigger(a.trigger);
    Run(0.15f);
    EXPECT_EQ(animator->CurrentStateName(), a.state);
    Run(2);
    EXPECT_EQ(recorder->Sequence(), a.calls);
    EXPECT_EQ(animator->CurrentStateName(), a.returnsToIdle ? "Idle" : a.state);
}

// The trigger doubles as the test's name, so it must be unique in this table and use only
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationShippedEnemyAction,
    ::testing::Values(Action{"Attack", "Attack", {"SoundSwordSwipe", "Damage"}, true},
                      Action{"Slash", "Slash", {"ActivateWeaponColliders", "SoundSwordSwipe", "DeactivateWeaponColliders"}, true},
                      Action{"Jump", "Jump", {}, true}, Action{"GrowUp", "GrowUp", {}, true},
                      Action{"Interact", "Interact", {}, true}, Action{"Sit", "Sit", {}, false},
                      Action{"Spinner", "Spinner", {}, false}),
    [](const auto& info) { return std::string(info.param.trigger); });

TEST_F(AnimationShippedEnemy, AttackAskedEveryFrameLandsOncePerSwing) {
    // The trigger is set on 150 frames in a row, yet only two Damage calls may come out: asking
    // again during a swing neither restarts it nor repeats its hit.
    Run(2.5f, [&] { animator->SetTrigger("Attack"); });
    EXPECT_EQ(recorder->Count("Damage"), 2);
    ASSERT_GE(recorder->calls.size(), 2u);
    EXPECT_EQ(recorder->calls[0].operation, "SoundSwordSwipe");
}

TEST_F(AnimationShippedEnemy, ControlledEnemyStartsNoAttack) {
    animator->SetBool("Controlled", true);
    Run(2, [&] { animator->SetTrigger("Attack"); });
    EXPECT_EQ(recorder->Count("Damage"), 0);
}

TEST_F(AnimationShippedEnemy, AttackPendingWhenTakenOverIsDroppedNotPlayedOnRelease) {
    // The AI asked for an attack in the very frame the player took the enemy over.
    animator->SetTrigger("Attack");
    // No frame runs between the two calls, so the animator first sees the trigger and the bool
    // together.
    animator->SetBool("Controlled", true);
    Run(1);
    animator->SetBool("Controlled", false);
    // Long enough for a kept trigger to show itself: in the action table, an Attack makes its
    // Damage call and returns to Idle within 2.15 seconds.
    Run(2);
    EXPECT_EQ(recorder->Count("Damage"), 0);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

struct Motion {
    float speed, direction;
    bool run;
    const char* state;
    int minSteps, maxSteps;  // footfalls over two seconds
};

class AnimationShippedEnemyMotion : public AnimationShippedEnemy, public ::testing::WithParamInterface<Motion> {};

TEST_P(AnimationShippedEnemyMotion, MovingInAnyDirectionStepsItsFeet) {
    const Motion& m = GetParam();
    animator->SetBool("Run", m.run);
    // The two floats are passed again before each frame, along with the frame's length, while the
    // bool is set once and stays.
    Run(2, [&] {
        animator->SetFloat("Speed", m.speed, 0.1f, FRAME);
        animator->SetFloat("Direction", m.direction, 0.1f, FRAME);
    });
    EXPECT_EQ(animator->CurrentStateName(), m.state);
    EXPECT_GE(recorder->Count("FootStep"), m.minSteps);
    EXPECT_LE(recorder->Count("FootStep"), m.maxSteps);
}

// Speed or Direction alone is enough to walk, with either sign, and -0.5 still counts. Values of
// 0.05 stay in Idle without a footfall, even with Run set, so the bool does not start a run by
// itself.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationShippedEnemyMotion,
                         ::testing::Values(Motion{1, 0, false, "Walk", 3, 4}, Motion{-1, 0, false, "Walk", 3, 4},
                                           Motion{0, 1, false, "Walk", 3, 4}, Motion{0, -0.5f, false, "Walk", 3, 4},
                                           Motion{1, 0, true, "Run", 5, 7}, Motion{0.05f, -0.05f, false, "Idle", 0, 0},
                                           Motion{0.05f, 0, true, "Idle", 0, 0}));

/// The gamepad model: button children under the rig's animator.
class AnimationShippedRig : public AnimationShippedEnemy {
protected:
    // Replaces the enemy setup instead of extending it, and points the inherited animator and
    // recorder at the rig so that Run and the checks work unchanged. The children's local height
    // of 0.2 is the rest value the button tests compare with.
    void SetUp() override {
        UseSourceAssets();
        GameObject* rig = scene.CreateObject("Rig");
        for (const char* name : {"Action1", "Action2", "Action3", "Action4", "Action5", "Action6", "ActionExtra", "Arrows"}) {
            GameObject* child = scene.CreateObject(name, rig);
            child->transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
        }
        animator = rig->AddComponent<Animator>();
        animator->controller = "Animators/GamepadRig";
        recorder = rig->AddComponent<AnimationRecorder>();
        // The local variable hides the member of the same name, hence the explicit this.
        this->rig = rig;
    }
    // The child must be one of those made in SetUp, since the lookup result is used without a
    // check.
    float Height(const char* child) { return rig->FindChild(child)->transform().localPosition().y; }
    GameObject* rig = nullptr;
};

class AnimationShippedRigButton : public AnimationShippedRig, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnimationShippedRigButton, PressPushesItsButtonDownOnceWithASound) {
    const std::string button = GetParam();
    // Builds the parameter name from the child's name: "Action1" gives "PressAction1".
    animator->SetTrigger("Press" + button);
    Run(0.1f);
    EXPECT_LT(Height(button.c_str()), 0.2f - 0.005f) << "the button is down";
    // Two buttons stand for the rest. The pressed one is left out, so pressing Action1 compares
    // only ActionExtra.
    for (const char* other : {"Action1", "ActionExtra"})
        if (button != other) {
            EXPECT_FLOAT_EQ(Height(other), 0.2f);
        }
    Run(0.5f);
    EXPECT_FLOAT_EQ(Height(button.c_str()), 0.2f) << "and up again";
    // Counted over the press and the return, so coming up again must make no second sound.
    EXPECT_EQ(recorder->Count("SoundPushButton"), 1);
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationShippedRigButton,
                         ::testing::Values("Action1", "Action2", "Action3", "Action4", "Action5", "Action6",
                                           "ActionExtra"));

TEST_F(AnimationShippedRig, HeldArrowTiltsThePadWhileButtonsStillPress) {
    // Read before the first frame, so the angles below are measured from the untouched pose.
    const Quaternion rest = rig->FindChild("Arrows")->transform().localRotation();
    animator->SetBool("PressUpArrow", true);
    Run(0.3f);
    EXPECT_NEAR(Quaternion::Angle(rig->FindChild("Arrows")->transform().localRotation(), rest), 8, 0.01f);

    animator->SetTrigger("PressAction2");  // another layer: the pad stays tilted meanwhile
    Run(0.1f);
    EXPECT_LT(Height("Action2"), 0.2f - 0.005f);
    EXPECT_NEAR(Quaternion::Angle(rig->FindChild("Arrows")->transform().localRotation(), rest), 8, 0.01f);

    animator->SetBool("PressUpArrow", false);
    Run(0.3f);
    EXPECT_NEAR(Quaternion::Angle(rig->FindChild("Arrows")->transform().localRotation(), rest), 0, 0.01f);
    // PressAction2 makes one sound by itself, as the button test shows, which leaves exactly one
    // for pressing, holding and releasing the arrow.
    EXPECT_EQ(recorder->Count("SoundPushButton"), 2);
}

}  // namespace
}  // namespace mn
