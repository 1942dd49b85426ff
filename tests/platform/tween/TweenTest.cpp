/*
 * Checks single tweens: easing, loops, delays, callbacks, kills, pausing, time scale and the
 * values they write to transforms or through setters. Each test starts a tween, steps the scene
 * with Run in frames of 0.125 s and compares the value with one worked out by hand. Most of the
 * tweens are linear for that reason, so that the share of time passed is the share of the way
 * covered. Kills go through a tween's handle or through its target, and a handle stays usable
 * after its tween, target or scene has ended.
 */
#include "tests/platform/tween/TweenFixture.h"

#include "platform/tween/TweenRunner.h"

namespace mn::test {
namespace {

using TweenBasics = TweenFixture;

// OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75 of the way, so x is 0.1 + 0.2 * 0.75 = 0.25.
// The end needs an exact comparison because start plus difference may round to a neighbour of
// 0.3f.
TEST_F(TweenBasics, DefaultEaseIsOutQuadAndEndIsExact) {
    mover.SetLocalPosition({0.1f, 0, 0});
    Tween t = Tween::MoveLocalPosition(mover, {0.3f, 0, 0}, 1.0f);
    Run(0.5f);
    EXPECT_NEAR(X(), 0.1f + 0.2f * 0.75f, 1e-6f);
    Run(0.5f);
    EXPECT_EQ(X(), 0.3f);  // exactly, not 0.1 + 0.2
    EXPECT_FALSE(t.IsActive());
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at;        // seconds after the start
    float expected;  // x of a linear 0 -> 1 tween of 1 s
    bool active;
};

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PositionAtTime) {
    const LoopCase& c = GetParam();
    Tween t = Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(c.at);
    EXPECT_NEAR(X(), c.expected, 1e-6f);
    EXPECT_EQ(t.IsActive(), c.active);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TweenLoops,
    ::testing::Values(LoopCase{"RestartSecondPass", 2, LoopType::Restart, 1.25f, 0.25f, true},
                      LoopCase{"RestartEnd", 2, LoopType::Restart, 2.0f, 1.0f, false},
                      LoopCase{"YoyoWayBack", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
                      LoopCase{"YoyoEndsAtStart", 2, LoopType::Yoyo, 2.5f, 0.0f, false},
                      LoopCase{"YoyoOddCountEndsAtEnd", 3, LoopType::Yoyo, 3.0f, 1.0f, false},
                      LoopCase{"IncrementalSecondPass", 2, LoopType::Incremental, 1.25f, 1.25f, true},
                      LoopCase{"IncrementalEnd", 2, LoopType::Incremental, 3.0f, 2.0f, false},
                      LoopCase{"EndlessRestart", -1, LoopType::Restart, 5.25f, 0.25f, true},
                      LoopCase{"EndlessYoyo", -1, LoopType::Yoyo, 5.25f, 0.75f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenBasics, DelayWaitsAndReadsTheStartValueWhenItEnds) {
    Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_EQ(X(), 0.0f);
    mover.SetLocalPosition({0.5f, 0, 0});  // moved during the delay: the tween starts from here
    Run(0.25f);
    EXPECT_EQ(X(), 0.5f);
    // The 0.5 s since the delay ended is half the duration, so x is halfway from 0.5 to 1. A start
    // value read at creation would give 0.5 here.
    Run(0.5f);
    EXPECT_NEAR(X(), 0.75f, 1e-6f);
    Run(0.5f);
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenBasics, CompletionRunsOnceAfterTheFinalWriteAndMayChainATween) {
    int completions = 0;
    float seenAtCompletion = -1;
    int updates = 0;
    Tween t = Tween::MoveLocalPosition(mover, {2, 0, 0}, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
        seenAtCompletion = X();
        Tween::MoveLocalPosition(mover, {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
    });
    Run(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seenAtCompletion, 2.0f);
    // Four frames of 0.125 s make up the 0.5 s, so the update callback also runs on the frame that
    // completes the tween.
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(t.IsActive());
    Run(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-6f);  // the chained tween runs from the next frame
    Run(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(X(), 0.0f);
}

struct KillCase {
    bool complete;
    float x;
    int completions;
};

class TweenKill : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKill, StopsWhereItIsOrCompletes) {
    const KillCase& c = GetParam();
    int completions = 0;
    Tween t = Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Run(0.5f);
    t.Kill(c.complete);
    EXPECT_FALSE(t.IsActive());
    Run(1.0f);
    EXPECT_NEAR(X(), c.x, 1e-6f);
    EXPECT_EQ(completions, c.completions);
    t.Kill(true);  // a second kill does nothing
    EXPECT_EQ(completions, c.completions);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, TweenKill,
                         ::testing::Values(KillCase{false, 0.5f, 0}, KillCase{true, 1.0f, 1}));

// No frame has run, so the tween is still in its delay. Kill(true) skips the wait, writes the end
// scale and runs the completion at once.
TEST_F(TweenBasics, KillWithCompleteBeforeTheStartWritesTheEnd) {
    int completions = 0;
    Tween t = Tween::Scale(mover, 3.0f, 1.0f).SetDelay(2).OnComplete([&] { ++completions; });
    t.Kill(true);
    EXPECT_EQ(mover.localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(completions, 1);
}

// Covers both ways of having a target: a transform tween has its own, while a getter/setter tween
// is tied to an object by SetTarget. Destroy takes effect after the next frame, which allows one
// more update; after that both tweens end without completing, and value stays short of 1.
TEST_F(TweenBasics, TargetGoneKillsWithoutCallbacks) {
    int completions = 0, updates = 0;
    Tween moved = Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // A getter/setter tween that writes into the object, given the object as its target.
    float value = 0;
    Tween number = Tween::Float([&] { return value; }, [&](float v) { value = v; ++updates; }, 1.0f, 1.0f)
                       .SetTarget(object)
                       .OnComplete([&] { ++completions; });
    Run(0.25f);
    const int updatesBefore = updates;
    scene.Destroy(object);
    Run(0.125f);  // the object still exists during this frame
    Run(2.0f);
    EXPECT_FALSE(moved.IsActive());
    EXPECT_FALSE(number.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBefore + 1);
    EXPECT_LT(value, 1.0f);
    moved.Kill(true);  // safe on a dead handle
    EXPECT_EQ(completions, 0);
}

// DestroyImmediate leaves no frame in which the tween could notice the loss, so Kill itself has to
// find the target gone and skip both the final write and the completion.
TEST_F(TweenBasics, KillWithCompleteOfAGoneTargetDoesNotWrite) {
    int completions = 0;
    Tween t = Tween::Scale(mover, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    scene.DestroyImmediate(object);
    t.Kill(true);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasics, KillTargetEndsOnlyThatTargetsTweens) {
    GameObject* other = scene.CreateObject("Other");
    Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f);
    Tween::Scale(mover, 2.0f, 1.0f);
    float value = 0;
    Tween::Float([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(object);
    Tween kept = Tween::Scale(other->transform(), 2.0f, 1.0f);
    Run(0.25f);
    EXPECT_TRUE(Tween::IsTweening(mover));
    // The move and the scale belong to the transform and make 2. The float tween belongs to the
    // object, so it survives this call and is the 1 counted by the next.
    EXPECT_EQ(Tween::KillTarget(mover), 2);
    EXPECT_FALSE(Tween::IsTweening(mover));
    EXPECT_TRUE(Tween::IsTweening(*object));
    EXPECT_EQ(Tween::KillTarget(*object), 1);  // an object's own tweens and its transform's
    const Vector3 stopped = Local();
    Run(1.0f);
    EXPECT_EQ(Local(), stopped);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(other->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenBasics, TimeScaleZeroFreezesScaledTweensOnly) {
    Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    float real = 0;
    Tween::Float([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    Run(0.25f);
    Time::SetTimeScale(0);
    // Frames still run at scale 0: the unscaled tween gains 0.5 s and reaches 0.75, while the
    // scaled one waits at 0.25.
    Run(0.5f);
    EXPECT_NEAR(X(), 0.25f, 1e-6f);
    EXPECT_NEAR(real, 0.75f, 1e-6f);
    Time::SetTimeScale(1);
    Run(0.25f);
    EXPECT_NEAR(X(), 0.5f, 1e-6f);
}

TEST_F(TweenBasics, PauseHoldsAndPlayResumes) {
    Tween t = Tween::MoveLocalPosition(mover, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    t.Pause();
    Run(1.0f);
    EXPECT_NEAR(X(), 0.25f, 1e-6f);
    EXPECT_TRUE(t.IsActive());
    // A paused tween is still active, just not playing. The second spent paused does not count, so
    // 0.25 s more brings x to 0.5.
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Run(0.25f);
    EXPECT_NEAR(X(), 0.5f, 1e-6f);
}

TEST_F(TweenBasics, HandlesOutliveTheirSceneSafely) {
    // Declared outside the block so that the handle is still there once the scene and its tweens
    // are destroyed.
    Tween t;
    {
        Scene other;
        GameObject* o = other.CreateObject("Temp");
        t = Tween::Scale(o->transform(), 2.0f, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.SetEase(Ease::Linear).Kill(true);  // nothing to do, nothing to crash
}

struct ColorCase {
    const char* name;
    bool alphaOnly;
    Color expected;  // at the middle of a linear tween from (0, 0, 0, 0) to white / alpha 1
};

TEST_F(TweenBasics, ColourAndAlphaThroughGetterAndSetter) {
    Color colour = Color::Clear();
    auto get = [&] { return colour; };
    auto set = [&](const Color& c) { colour = c; };
    for (const ColorCase& c : {ColorCase{"colour", false, {0.5f, 0.5f, 0.5f, 0.5f}},
                               ColorCase{"alpha", true, {0, 0, 0, 0.5f}}}) {
        SCOPED_TRACE(c.name);
        colour = Color::Clear();
        Tween t = c.alphaOnly ? Tween::Alpha(get, set, 1.0f, 1.0f) : Tween::ColorTo(get, set, Color::White(), 1.0f);
        t.SetEase(Ease::Linear);
        Run(0.5f);
        EXPECT_EQ(colour, c.expected);
        // Lets the tween finish before the next case resets the colour; otherwise it would go on
        // writing to the same variable.
        Run(0.5f);
    }
}

struct RotationCase {
    const char* name;
    Vector3 to;
    RotateMode mode;
    int loops;
    LoopType type;
    float at;
    Vector3 expected;  // local Euler angles, 0..360
};

class TweenRotation : public TweenFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(TweenRotation, EulerAnglesAtTime) {
    const RotationCase& c = GetParam();
    Tween::RotateLocal(mover, c.to, 1.0f, c.mode).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(c.at);
    const Quaternion expected = Quaternion::Euler(c.expected);
    // Compares rotations by the angle between them, since different Euler triples can describe the
    // same rotation.
    EXPECT_LT(Quaternion::Angle(mover.localRotation(), expected), 0.01f)
        << "got " << mover.localEulerAngles().x << ", " << mover.localEulerAngles().y << ", "
        << mover.localEulerAngles().z;
}

// A turn of 720 degrees ends where it began, so the End case alone would also pass for an object
// that never moved; the samples at an eighth and a quarter show the turning. The incremental spin
// has done 2.5 passes of 90 degrees, which is 225.
INSTANTIATE_TEST_SUITE_P(
    Modes, TweenRotation,
    ::testing::Values(
        // The short way from 0 to 270 is back through 315.
        RotationCase{"ShortestHalf", {0, 270, 0}, RotateMode::Shortest, 1, LoopType::Restart, 0.5f, {0, 315, 0}},
        // Beyond 360: every degree of 720 is turned, so a quarter of the time is half a turn.
        RotationCase{"Beyond360Quarter", {0, 720, 0}, RotateMode::Beyond360, 1, LoopType::Restart, 0.25f, {0, 180, 0}},
        RotationCase{"Beyond360Eighth", {0, 720, 0}, RotateMode::Beyond360, 1, LoopType::Restart, 0.125f, {0, 90, 0}},
        RotationCase{"Beyond360End", {0, 720, 0}, RotateMode::Beyond360, 1, LoopType::Restart, 1.0f, {0, 0, 0}},
        // An endless incremental quarter turn keeps turning at a steady rate.
        RotationCase{"IncrementalSpin", {0, 90, 0}, RotateMode::Shortest, -1, LoopType::Incremental, 2.5f, {0, 225, 0}},
        RotationCase{"DoorRoll", {0, 0, 90}, RotateMode::Shortest, 1, LoopType::Restart, 0.5f, {0, 0, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenBasics, RotationEndsExactlyOnTheTarget) {
    const Quaternion target = Quaternion::Euler(10, 200, -30);
    Tween::Rotate(mover, target, 0.5f);
    Run(0.5f);
    EXPECT_EQ(mover.rotation(), target);
}

// Ten tweens on the same property of one target all count: a new one does not replace those before
// it. Once finished, they leave the runner without a kill.
TEST_F(TweenBasics, RunnerDropsFinishedTweens) {
    TweenRunner& runner = scene.Service<TweenRunner>();
    for (int i = 0; i < 10; ++i) Tween::MoveX(mover, float(i), 0.25f);
    EXPECT_EQ(runner.ActiveCount(), 10u);
    Run(0.25f);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

}  // namespace
}  // namespace mn::test
