// The animator at run time: transitions, key-frame calls, freezing, damping, curves.
#include <cmath>
#include <tuple>

#include "platform/base/Log.h"
#include "tests/platform/animation/AnimationTestSupport.h"

namespace mn {
namespace {

using nlohmann::json;
using test::AnimationAnimator;

/// Idle loops; the trigger "Go" plays the one-shot "Act" (0.5 s), which goes back when done.
const char* ONE_SHOT = R"({
  "parameters": {"Go": "trigger"},
  "defaultState": "Idle",
  "states": {
    "Idle": {"clip": {"length": 1, "loop": true},
             "transitions": [{"to": "Act", "conditions": [{"parameter": "Go"}]}]},
    "Act": {"clip": {"length": 0.5, "events": [{"time": 0.25, "operation": "Hit"}]},
            "transitions": [{"to": "Idle", "exitTime": 1}]}
  }
})";

// ---- key frames --------------------------------------------------------------------------

/// (key-frame time in the 0.5 s clip, frame step)
class AnimationOneShotKeyFrame : public AnimationAnimator, public ::testing::WithParamInterface<std::tuple<float, float>> {};

// One press of the trigger must give one Hit, whether the key frame lies at the start, in the
// middle or at the end of the clip, and whether a frame is shorter or longer than the whole clip.
TEST_P(AnimationOneShotKeyFrame, FiresExactlyOncePerTriggerWhateverTheFrameStep) {
    const auto [eventTime, dt] = GetParam();
    json doc = json::parse(ONE_SHOT);
    // Replaces the 0.25 s written in ONE_SHOT with the time under test; the rest of the controller
    // stays the same.
    doc["states"]["Act"]["clip"]["events"][0]["time"] = eventTime;
    UseJson(doc);

    animator->SetTrigger("Go");
    // With a step of 3 s this is a single frame. That one advance has to take the transition into
    // Act and also spend time there, or the Hit would be missed.
    Run(3, dt);
    EXPECT_EQ(recorder->Count("Hit"), 1);

    // The trigger was used up: nothing plays again until it is set again.
    Run(3, dt);
    EXPECT_EQ(recorder->Count("Hit"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Go");
    Run(3, dt);
    EXPECT_EQ(recorder->Count("Hit"), 2);
}

// Twelve combinations. The times 0 and 0.5 are the two ends of the clip, where a key frame is
// easily skipped or counted twice. A step of 0.15 never lands on 0.25 or 0.5, a step of 0.6 is
// longer than the clip, and 3 covers the whole run at once.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationOneShotKeyFrame,
                         ::testing::Combine(::testing::Values(0.0f, 0.25f, 0.5f),
                                            ::testing::Values(1.0f / 60, 0.15f, 0.6f, 3.0f)));

class AnimationLoopingKeyFrame : public AnimationAnimator, public ::testing::WithParamInterface<float> {};

// The number of calls must depend on the time that passed and not on the number of frames. With a
// step of 1.25 s there are two frames: the first passes 0.1, 0.6 and 1.1, the second 1.6 and 2.1,
// which again makes five.
TEST_P(AnimationLoopingKeyFrame, FiresOncePerLoopEvenWhenAStepSpansLoops) {
    const float dt = GetParam();
    Use(R"({"defaultState": "Loop", "states": {"Loop": {"clip": {"length": 0.5, "loop": true,
          "events": [{"time": 0.1, "operation": "Tick"}]}}}})");
    Run(2.5f, dt);  // passes 0.1, 0.6, 1.1, 1.6 and 2.1
    ASSERT_EQ(recorder->Count("Tick"), 5);
    // Spacing is checked only for fine steps, because a coarse step can make several calls within
    // one frame. A call may come up to one frame after its key time, hence the tolerance of dt.
    if (dt < 0.1f) {
        for (size_t i = 1; i < recorder->calls.size(); ++i)
            EXPECT_NEAR(recorder->calls[i].time - recorder->calls[i - 1].time, 0.5f, dt + 1e-4f);
    }
    // Normalized time keeps counting across loops and does not wrap: 2.5 s of a 0.5 s clip is 5,
    // not 0.
    EXPECT_NEAR(animator->NormalizedTime(), 5.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationLoopingKeyFrame, ::testing::Values(1.0f / 60, 0.25f, 1.25f));

// The recorder and the echo are unrelated types on the same object, and both must be called. The
// child has a recorder with the same operation and must stay silent.
TEST_F(AnimationAnimator, KeyFrameReachesEveryComponentThatHasTheOperation) {
    auto* echo = actor->AddComponent<test::AnimationEcho>();
    GameObject* child = scene.CreateObject("Child", actor);
    auto* elsewhere = child->AddComponent<test::AnimationRecorder>();
    Use(R"({"defaultState": "A", "states": {"A": {"clip": {"length": 1, "loop": true,
          "events": [{"time": 0.5, "operation": "Hit"}]}}}})");
    Run(0.6f);
    EXPECT_EQ(recorder->Count("Hit"), 1);
    EXPECT_EQ(echo->hits, 1);
    EXPECT_TRUE(elsewhere->calls.empty()) << "only the animator's own object is called";
}

TEST_F(AnimationAnimator, KeyFrameArgumentsArriveInTheOperationsKind) {
    LogCapture log;
    Use(R"({"defaultState": "A", "states": {"A": {"clip": {"length": 1, "events": [
          {"time": 0.1, "operation": "Amount", "argument": 2.5},
          {"time": 0.2, "operation": "Amount", "argument": 3},
          {"time": 0.3, "operation": "Label", "argument": "left"},
          {"time": 0.4, "operation": "Amount", "argument": "much"},
          {"time": 0.5, "operation": "NobodyHasThis"}]}}}})");
    Run(1);
    // Five key frames pass but only three calls arrive. The text "much" cannot be given to an
    // operation that takes a float, and the last operation exists on no component; both are logged
    // and dropped. Stopping here also protects the indexing below.
    ASSERT_EQ(recorder->calls.size(), 3u);
    EXPECT_EQ(std::get<float>(recorder->calls[0].argument), 2.5f);
    // The JSON value is the integer 3, which must reach the operation as a float.
    EXPECT_EQ(std::get<float>(recorder->calls[1].argument), 3.0f);
    EXPECT_EQ(std::get<std::string>(recorder->calls[2].argument), "left");
    EXPECT_TRUE(log.Contains("takes float")) << log.Text();
    EXPECT_TRUE(log.Contains("'NobodyHasThis'")) << log.Text();
}

// Both key frames lie at 0.1 s and are passed in a single step. The first destroys the actor
// together with its animator and recorder, so the advance has to stop before it delivers the Hit.
TEST_F(AnimationAnimator, KeyFrameThatDestroysItsObjectEndsTheAdvanceSafely) {
    Use(R"({"defaultState": "A", "states": {"A": {"clip": {"length": 1, "events": [
          {"time": 0.1, "operation": "Vanish"}, {"time": 0.1, "operation": "Hit"}]}}}})");
    // The fixture's raw pointers dangle once the actor is gone, so the outcome is read through
    // this reference.
    Ref<GameObject> ref(actor);
    Run(0.5f, 0.5f);
    EXPECT_FALSE(ref.Alive());
    Run(0.5f);  // the world drops the animator without touching it
}

TEST_F(AnimationAnimator, KeyFrameThatPlaysAnotherStateStopsTheOldStatesCalls) {
    Use(R"({"defaultState": "A", "states": {
          "A": {"clip": {"length": 1, "events": [{"time": 0.1, "operation": "Switch"}, {"time": 0.2, "operation": "Hit"}]}},
          "B": {"clip": {"length": 1, "loop": true}}}})");
    recorder->switchTo = "B";
    Run(1, 1);  // one step passes both key frames
    // The step also passes 0.2 s, but that key frame belongs to the state that was just left.
    // Carrying on with the old clip would give Switch followed by Hit.
    EXPECT_EQ(recorder->Sequence(), std::vector<std::string>{"Switch"});
    EXPECT_EQ(animator->CurrentStateName(), "B");
}

// ---- transitions -------------------------------------------------------------------------

const char* MOVES = R"({
  "parameters": {"Moving": "bool", "Jump": "trigger"},
  "defaultState": "Idle",
  "states": {
    "Idle": {"clip": {"length": 1, "loop": true},
             "transitions": [{"to": "Walk", "conditions": [{"parameter": "Moving", "equals": true}]}]},
    "Walk": {"clip": {"length": 1, "loop": true},
             "transitions": [{"to": "Idle", "conditions": [{"parameter": "Moving", "equals": false}]}]},
    "Jump": {"clip": {"length": 0.5, "events": [{"time": 0, "operation": "Hit"}]},
             "transitions": [{"to": "Idle", "exitTime": 1}]}
  },
  "anyStateTransitions": [{"to": "Jump", "conditions": [{"parameter": "Jump"}]}]
})";

TEST_F(AnimationAnimator, BoolSwitchesStatesBothWays) {
    Use(MOVES);
    Run(0.2f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetBool("Moving", true);
    EXPECT_TRUE(animator->GetBool("Moving"));
    Run(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    // The clip is 1 s long, so normalized time equals seconds here. Walk has had at most 0.1 s;
    // had it taken over the time already spent in Idle, the value would be near 0.3.
    EXPECT_LT(animator->NormalizedTime(), 0.11f) << "a new state starts from its beginning";
    animator->SetBool("Moving", false);
    Run(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

/// (canTransitionToSelf, whether the second trigger restarts the jump)
class AnimationAnyState : public AnimationAnimator, public ::testing::WithParamInterface<bool> {};

// Both parameter values share the same first jump and the same ending. They differ only in what
// the second trigger does while Jump is already playing.
TEST_P(AnimationAnyState, LeavesAnyStateAndRestartsItselfOnlyWhenAllowed) {
    const bool toSelf = GetParam();
    json doc = json::parse(MOVES);
    doc["anyStateTransitions"][0]["canTransitionToSelf"] = toSelf;
    UseJson(doc);
    animator->SetBool("Moving", true);
    // Walk is reached first, so the jump is shown to start from a state that has no transition of
    // its own to Jump.
    Run(0.2f);
    ASSERT_EQ(animator->CurrentStateName(), "Walk");

    animator->SetTrigger("Jump");
    // Half of the 0.5 s jump. Its Hit lies at time 0, so each entry into Jump adds one to the
    // count.
    Run(0.25f);
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    ASSERT_EQ(recorder->Count("Hit"), 1);

    // A second press halfway through the jump.
    animator->SetTrigger("Jump");
    // Two frames are about 0.033 s. After a restart that is 0.067 of the clip, below 0.1; without
    // one the jump stands at 0.283 s, or 0.57 of the clip.
    Run(FRAME * 2);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    if (toSelf) {
        EXPECT_LT(animator->NormalizedTime(), 0.1f);
        EXPECT_EQ(recorder->Count("Hit"), 2);
    } else {
        // The trigger waits for the jump to end, then plays it again.
        EXPECT_GT(animator->NormalizedTime(), 0.5f);
        EXPECT_EQ(recorder->Count("Hit"), 1);
        // The first jump has about 0.22 s left, so 0.4 s is enough for it to end and for the
        // waiting trigger to start the second.
        Run(0.4f);
        EXPECT_EQ(recorder->Count("Hit"), 2);
    }
    // Long enough for the second jump to finish. An unchanged count shows that the trigger was
    // used up and does not start a third.
    Run(1.2f);
    EXPECT_EQ(recorder->Count("Hit"), 2);
    EXPECT_EQ(animator->CurrentStateName(), "Walk") << "back through Idle, where Moving still holds";
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationAnyState, ::testing::Bool());

TEST_F(AnimationAnimator, UnusedTriggerStaysSetUntilReset) {
    Use(ONE_SHOT);
    animator->SetTrigger("Go");
    // Both calls come before any frame, so the reset takes the trigger away before a transition
    // can use it.
    animator->ResetTrigger("Go");
    Run(1);
    EXPECT_EQ(recorder->Count("Hit"), 0);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// The times must not decrease from setAt to stillAt to leftBy, because the test runs the
// differences between them one after another.
struct ExitCase {
    const char* name;
    bool loop;
    float exitTime;
    bool conditional;  // also needs the bool "Go", set at `setAt` seconds
    float setAt;
    float stillAt;  // seconds at which the state is still playing
    float leftBy;   // seconds by which it has left
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class AnimationExitTime : public AnimationAnimator, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(AnimationExitTime, TransitionWaitsForItsExitTime) {
    const ExitCase& c = GetParam();
    json doc = json::parse(R"({"parameters": {"Go": "bool"}, "defaultState": "A", "states": {
        "A": {"clip": {"length": 1}, "transitions": [{"to": "B"}]}, "B": {"clip": {"length": 1, "loop": true}}}})");
    doc["states"]["A"]["clip"]["loop"] = c.loop;
    auto& t = doc["states"]["A"]["transitions"][0];
    t["exitTime"] = c.exitTime;
    // Without this the transition has no conditions key, so the exit time alone decides, and
    // setting "Go" later has no effect on it.
    if (c.conditional) t["conditions"] = json::parse(R"([{"parameter": "Go", "equals": true}])");
    UseJson(doc);

    // When setAt is 0 this runs no frame, and "Go" is true before the state starts to play.
    Run(c.setAt);
    animator->SetBool("Go", true);
    Run(c.stillAt - c.setAt);
    EXPECT_EQ(animator->CurrentStateName(), "A");
    Run(c.leftBy - c.stillAt);
    EXPECT_EQ(animator->CurrentStateName(), "B");
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationExitTime,
    ::testing::Values(ExitCase{"ExitOnly", false, 0.75f, false, 0, 0.7f, 0.8f},
                      ExitCase{"ConditionAlreadyTrue", false, 0.5f, true, 0, 0.45f, 0.55f},
                      ExitCase{"ConditionAfterExitTimeOfOneShot", false, 0.5f, true, 0.7f, 0.7f, 0.75f},
                      ExitCase{"LoopWaitsForNextPass", true, 0.5f, true, 0.6f, 1.45f, 1.55f},
                      ExitCase{"PastOneLoopCount", true, 1.5f, false, 0, 1.45f, 1.55f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationAnimator, PlayJumpsToAStateAndItsStartKeyFramesFireOnTheNextAdvance) {
    LogCapture log;
    Use(MOVES);
    animator->Play("Jump");
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    // Play changes the state at once, but the key frame at time 0 waits for the next advance, so
    // Play itself calls no operation.
    EXPECT_EQ(recorder->Count("Hit"), 0);
    Run(FRAME);
    EXPECT_EQ(recorder->Count("Hit"), 1);
    // Asked for twice and logged once. An unknown name leaves the current state playing.
    animator->Play("NoSuchStateForPlay");
    animator->Play("NoSuchStateForPlay");
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_EQ(log.Count("NoSuchStateForPlay"), 1);
}

// ---- freezing ----------------------------------------------------------------------------

enum class Freeze { DisabledAnimator, InactiveObject, TimeScaleZero, SpeedZero };

// Runs one test against four ways of stopping an animator. The fixture's TearDown resets the time
// scale, so a test that ends early while frozen does not stop time for the tests after it.
class AnimationFrozen : public AnimationAnimator, public ::testing::WithParamInterface<Freeze> {
protected:
    void Apply(bool frozen) {
        switch (GetParam()) {
            case Freeze::DisabledAnimator: animator->SetEnabled(!frozen); break;
            case Freeze::InactiveObject: actor->SetActive(!frozen); break;
            case Freeze::TimeScaleZero: Time::SetTimeScale(frozen ? 0 : 1); break;
            case Freeze::SpeedZero: animator->speed = frozen ? 0 : 1; break;
        }
    }
};

TEST_P(AnimationFrozen, HoldsItsStateTimeAndPoseAndCallsNothing) {
    GameObject* button = scene.CreateObject("Button", actor);
    Use(R"({"parameters": {"Go": "trigger"}, "defaultState": "Idle", "states": {
        "Idle": {"clip": {"length": 0.5, "loop": true, "events": [{"time": 0.1, "operation": "Tick"}],
                 "curves": [{"path": "Button", "property": "position",
                             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]}]},
                 "transitions": [{"to": "Other", "conditions": [{"parameter": "Go"}]}]},
        "Other": {"clip": {"length": 1}}}})");
    // Passes the Tick at 0.1 s once. The next would come at 0.6 s, in the second loop.
    Run(0.3f);
    ASSERT_EQ(recorder->Count("Tick"), 1);
    const float time = animator->NormalizedTime();

    Apply(true);
    // Set while frozen, so it must be kept without being acted on until the animator runs again.
    animator->SetTrigger("Go");
    // The curve only produces heights from 0 to 1, so a height of 5 can survive only if the
    // animator writes nothing.
    button->transform().SetLocalPosition({5, 5, 5});
    // Two seconds would be four loops of this clip, so an animator that was still running would
    // add four Ticks.
    Run(2);
    EXPECT_EQ(recorder->Count("Tick"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), time);
    EXPECT_EQ(button->transform().localPosition().y, 5) << "a frozen animator leaves the pose alone";

    Apply(false);
    Run(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Other") << "the trigger set meanwhile is still there";
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationFrozen,
                         ::testing::Values(Freeze::DisabledAnimator, Freeze::InactiveObject, Freeze::TimeScaleZero,
                                           Freeze::SpeedZero));

// ---- parameters --------------------------------------------------------------------------

struct DampCase {
    float from, to, dampTime;
};

class AnimationDampedFloat : public AnimationAnimator, public ::testing::WithParamInterface<DampCase> {};

TEST_P(AnimationDampedFloat, ApproachesItsTargetMonotonicallyAndArrives) {
    const DampCase c = GetParam();
    Use(R"({"parameters": {"Speed": "float"}, "defaultState": "A", "states": {"A": {}}})");
    animator->SetFloat("Speed", c.from);
    // Folds rising and falling cases into one pair of checks. Going from 1 to -2 the sign is -1,
    // so a step of -0.5 counts as 0.5 of progress, and a value below -2 counts as an overshoot.
    const float sign = c.to > c.from ? 1.0f : -1.0f;
    float last = c.from;
    for (int frame = 0; frame < 120; ++frame) {
        // Each damped call moves the value only part of the way, so it has to be repeated every
        // frame with that frame's length.
        animator->SetFloat("Speed", c.to, c.dampTime, FRAME);
        const float v = animator->GetFloat("Speed");
        ASSERT_GE((v - last) * sign, 0) << "frame " << frame << ": moved away from the target";
        ASSERT_LE((v - c.to) * sign, 1e-6f) << "frame " << frame << ": overshot";
        if (frame == 0) {
            EXPECT_NE(v, c.to) << "damping takes more than one frame";
        }
        last = v;
        scene.RunFrame(FRAME);
    }
    // After 120 frames, or 2 s, more than six times the longest damp time has passed.
    EXPECT_NEAR(last, c.to, 1e-3f);
}

// A rise from zero, a fall that crosses zero, and a gap of only 0.05, where a small overshoot
// would be easy to miss.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationDampedFloat,
                         ::testing::Values(DampCase{0, 1, 0.1f}, DampCase{1, -2, 0.3f}, DampCase{0.2f, 0.25f, 0.1f}));

// The defaults are read before any frame has run. Mode then goes from 2 to 3, which meets "equals
// 3", and to 1, which meets "less 3". The value 3 itself is not less than 3, so state B holds
// until Mode changes again.
TEST_F(AnimationAnimator, ParametersStartAtTheirDefaultsAndIntsCompare) {
    Use(R"({"parameters": {"Run": {"type": "bool", "default": true}, "Speed": {"type": "float", "default": 0.5},
                           "Mode": {"type": "int", "default": 2}},
            "defaultState": "A", "states": {
              "A": {"transitions": [{"to": "B", "conditions": [{"parameter": "Mode", "equals": 3}]}]},
              "B": {"transitions": [{"to": "A", "conditions": [{"parameter": "Mode", "less": 3}]}]}}})");
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Mode"), 2);
    animator->SetInteger("Mode", 3);
    Run(FRAME);
    EXPECT_EQ(animator->CurrentStateName(), "B");
    animator->SetInteger("Mode", 1);
    Run(FRAME);
    EXPECT_EQ(animator->CurrentStateName(), "A");
}

TEST_F(AnimationAnimator, UnknownOrMistypedParameterIsReportedOnceAndIgnored) {
    LogCapture log;
    Use(MOVES);
    for (int i = 0; i < 3; ++i) {
        animator->SetTrigger("NoSuchTriggerAtAll");
        animator->SetBool("NoSuchBoolAtAll", true);
        // A wrong kind must not be converted: if the 1 were stored as true, the animator would
        // leave Idle for Walk.
        animator->SetFloat("Moving", 1);  // a bool, not a float
        Run(FRAME);
    }
    // Three rounds of the same mistake give one message for each name, so a call made every frame
    // does not flood the log.
    EXPECT_EQ(log.Count("NoSuchTriggerAtAll"), 1) << log.Text();
    EXPECT_EQ(log.Count("NoSuchBoolAtAll"), 1) << log.Text();
    EXPECT_EQ(log.Count("'Moving'"), 1) << log.Text();
    EXPECT_FALSE(animator->GetBool("Moving"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// ---- curves ------------------------------------------------------------------------------

TEST_F(AnimationAnimator, RelativeCurveMovesAChildFromItsRestAndPutsItBack) {
    // The inner call runs first and makes "Pad" under the actor, then "Button" goes under it. This
    // matches the curve path "Pad/Button", which starts at the animator's object and does not name
    // it.
    GameObject* button = scene.CreateObject("Button", scene.CreateObject("Pad", actor));
    button->transform().SetLocalPosition({1, 2, 3});
    Use(R"({"parameters": {"Press": "trigger"}, "defaultState": "Idle", "states": {
        "Idle": {"clip": {"loop": true}, "transitions": [{"to": "Down", "conditions": [{"parameter": "Press"}]}]},
        "Down": {"clip": {"length": 0.4, "curves": [{"path": "Pad/Button", "property": "position", "relative": true,
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, -1, 0]}, {"time": 0.4, "value": [0, 0, 0]}]},
                 {"path": "Pad", "property": "rotation", "keys": [{"time": 0, "value": [0, 90, 0]}]}]},
                 "transitions": [{"to": "Idle", "exitTime": 1}]}}})");
    animator->SetTrigger("Press");
    // Advance is called directly, so the times are exact and no scene frame adds to them. This one
    // call takes the transition and plays 0.1 s of Down.
    animator->Advance(0.1f);
    // Halfway to the key at 0.2 s the offset is -0.5, and it is added to the resting height of 2.
    EXPECT_NEAR(button->transform().localPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(button->transform().localPosition().x, 1, 1e-6f);
    animator->Advance(0.1f);
    EXPECT_NEAR(button->transform().localPosition().y, 1.0f, 1e-5f);
    // The rotation curve has a single key, so its value holds for the whole clip.
    EXPECT_NEAR(actor->FindChild("Pad")->transform().localEulerAngles().y, 90, 1e-3f);
    animator->Advance(0.3f);  // holds the end of the clip
    animator->Advance(0.1f);  // back in Idle, which animates nothing: rest pose again
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_NEAR(button->transform().localPosition().y, 2, 1e-5f);
    // The rotation curve is absolute, yet its object must also return to the rotation it had
    // before the clip. The angle between the quaternions is compared because equal rotations can
    // have different Euler angles.
    EXPECT_NEAR(Quaternion::Angle(actor->FindChild("Pad")->transform().localRotation(), Quaternion::Identity()), 0, 1e-3f);
}

// Each state's curve has a single key and so a constant height, which means that only the blend
// weight can change the result.
TEST_F(AnimationAnimator, CrossfadeBlendsCurvesOverItsDuration) {
    GameObject* body = scene.CreateObject("Body", actor);
    Use(R"({"parameters": {"Up": "trigger"}, "defaultState": "Low", "states": {
        "Low": {"clip": {"loop": true, "curves": [{"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
                "transitions": [{"to": "High", "conditions": [{"parameter": "Up"}], "duration": 0.2}]},
        "High": {"clip": {"loop": true, "curves": [{"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 10, 0]}]}]}}}})");
    animator->SetTrigger("Up");
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition());
    // During the blend the old state is still the current one; the new state is visible only as
    // the next.
    EXPECT_EQ(animator->CurrentStateName(), "Low");
    EXPECT_EQ(animator->NextStateName(), "High");
    // After 0.1 s of the 0.2 s duration both states weigh one half: 0.5 * 0 + 0.5 * 10 = 5.
    EXPECT_NEAR(body->transform().localPosition().y, 5, 1e-4f);
    // Reaches the full duration, which ends the blend and makes High the current state in the same
    // call.
    animator->Advance(0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "High");
    EXPECT_NEAR(body->transform().localPosition().y, 10, 1e-4f);
}

}  // namespace
}  // namespace mn
