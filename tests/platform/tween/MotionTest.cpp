#include "tests/platform/tween/TweenFixture.h"

namespace mn::test {
namespace {

using TweenMotion = TweenFixture;

struct JumpCase {
    const char* name;
    int jumps;
    float at;          // seconds into a linear 1 s jump from (0, 0, 0) to (4, 2, -2) with power 3
    float hopHeight;   // expected height above the straight line
};

class TweenJump : public TweenFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(TweenJump, HopsAboveTheStraightLineAndLandsExactly) {
    const JumpCase& c = GetParam();
    const Vector3 end(4, 2, -2);
    Tween::Jump(mover, end, 3.0f, c.jumps, 1.0f).SetEase(Ease::Linear);
    Run(c.at);
    const Vector3 line = end * c.at;
    EXPECT_NEAR(mover.position().x, line.x, 1e-5f);
    EXPECT_NEAR(mover.position().z, line.z, 1e-5f);
    EXPECT_NEAR(mover.position().y - line.y, c.hopHeight, 1e-5f);
    Run(1.0f - c.at);
    EXPECT_EQ(mover.position(), end);
}

INSTANTIATE_TEST_SUITE_P(Hops, TweenJump,
                         ::testing::Values(JumpCase{"OneHopTop", 1, 0.5f, 3.0f},
                                           JumpCase{"OneHopQuarter", 1, 0.25f, 2.25f},
                                           JumpCase{"TwoHopsFirstTop", 2, 0.25f, 3.0f},
                                           JumpCase{"TwoHopsBetween", 2, 0.5f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenMotion, JumpCompletesOnceAtTheEndPosition) {
    // The rig's jump to a step: default ease, completion starts the step.
    mover.SetPosition({0, 1.5f, 1});
    int completions = 0;
    Vector3 atCompletion;
    Tween::Jump(mover, {0, 1.5f, 0}, 4, 1, 2).OnComplete([&] {
        ++completions;
        atCompletion = mover.position();
    });
    float highest = 0;
    for (int i = 0; i < 24; ++i) {
        Run(FRAME);
        highest = std::max(highest, mover.position().y);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(atCompletion, Vector3(0, 1.5f, 0));
    EXPECT_NEAR(highest, 5.5f, 0.1f);
}

TEST_F(TweenMotion, ShakeJittersWithinStrengthAndReturnsExactly) {
    const Vector3 start(0.1f, 1.7f, -0.3f);
    mover.SetLocalPosition(start);
    Tween::ShakePosition(mover, 1.0f, 0.5f);
    float furthest = 0;
    for (int i = 0; i < 7; ++i) {
        Run(FRAME);
        const Vector3 d = Local() - start;
        furthest = std::max(furthest, d.Magnitude());
        EXPECT_LE(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 0.5f + 1e-5f);
    }
    EXPECT_GT(furthest, 0.05f);
    Run(FRAME);
    EXPECT_EQ(Local(), start);
}

TEST_F(TweenMotion, ShakeOnTwoAxesLeavesTheThirdAlone) {
    mover.SetLocalPosition({0, 0, 2});
    Tween::ShakePosition(mover, 0.5f, Vector3(0.3f, 0.3f, 0));
    float moved = 0;
    for (int i = 0; i < 4; ++i) {
        Run(FRAME);
        EXPECT_EQ(Local().z, 2.0f);
        moved = std::max(moved, std::fabs(Local().x) + std::fabs(Local().y));
    }
    EXPECT_GT(moved, 0.0f);
    EXPECT_EQ(Local(), Vector3(0, 0, 2));
}

struct OverlapCase {
    const char* name;
    float firstDuration, secondDuration, secondStartsAt;
    bool killFirstWithComplete;
};

class TweenShakeOverlap : public TweenFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TweenShakeOverlap, EndsAtTheRestPosition) {
    const OverlapCase& c = GetParam();
    const Vector3 rest(0.25f, 1.5f, 0.75f);
    mover.SetLocalPosition(rest);
    Tween first = Tween::ShakePosition(mover, c.firstDuration, 0.5f);
    Run(c.secondStartsAt);
    ASSERT_FALSE(Local() == rest);  // the second shake starts from a displaced position
    Tween::ShakePosition(mover, c.secondDuration, 0.2f);
    if (c.killFirstWithComplete) {
        Run(FRAME);
        first.Kill(true);
    }
    Run(std::max(c.firstDuration, c.secondStartsAt + c.secondDuration) + FRAME);
    EXPECT_EQ(Local(), rest);
}

INSTANTIATE_TEST_SUITE_P(Orders, TweenShakeOverlap,
                         ::testing::Values(OverlapCase{"LaterEndsLast", 0.5f, 1.0f, 0.25f, false},
                                           OverlapCase{"EarlierEndsLast", 2.0f, 0.5f, 0.25f, false},
                                           OverlapCase{"FirstKilledWithComplete", 2.0f, 0.5f, 0.25f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenMotion, OverlappingShakesThatEachResetOnCompletionStayAroundTheRest) {
    // The camera's pattern: every shake puts the camera back at its base when it completes,
    // while a later shake may still run. The later one must keep shaking around the base.
    const Vector3 base(0, 0.5f, 0.2f);
    mover.SetLocalPosition(base);
    auto reset = [&] { mover.SetLocalPosition(base); };
    Tween::ShakePosition(mover, 0.5f, Vector3(0.5f, 0.5f, 0)).OnComplete(reset);
    Run(0.25f);
    // No fading and a piece per frame: the later shake swings across its whole range.
    Tween::ShakePosition(mover, 1.0f, Vector3(0.2f, 0.2f, 0), 8, 90, false, false)
        .SetEase(Ease::Linear)
        .OnComplete(reset);
    Run(0.25f);  // the first has completed and reset
    for (int i = 0; i < 7; ++i) {
        Run(FRAME);
        const Vector3 d = Local() - base;
        EXPECT_LE(std::max(std::fabs(d.x), std::fabs(d.y)), 0.2f + 1e-5f) << i;
    }
    Run(FRAME);
    EXPECT_EQ(Local(), base);
}

TEST_F(TweenMotion, ShakeKilledWithCompleteReturnsAtOnce) {
    mover.SetLocalPosition({1, 1, 1});
    Tween shake = Tween::ShakePosition(mover, 2.0f, 0.5f);
    Run(0.5f);
    ASSERT_FALSE(Local() == Vector3(1, 1, 1));
    shake.Kill(true);
    EXPECT_EQ(Local(), Vector3(1, 1, 1));
}

TEST_F(TweenMotion, ShakeRepeatsWithTheSameSeed) {
    auto record = [&] {
        Random::Seed(42);
        mover.SetLocalPosition(Vector3::Zero());
        Tween::ShakePosition(mover, 0.5f, 1.0f);
        std::vector<Vector3> path;
        for (int i = 0; i < 4; ++i) {
            Run(FRAME);
            path.push_back(Local());
        }
        return path;
    };
    const auto a = record();
    const auto b = record();
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST_F(TweenMotion, ShakesOfAnyVibratoLeaveTheGameRandomSequenceAlone) {
    // A shake is only seen: how many directions it draws must not move what the game draws next.
    for (int vibrato : {10, 100}) {
        SCOPED_TRACE(vibrato);
        Random::Seed(42);
        const Random::State before = Random::GetState();
        mover.SetLocalPosition(Vector3::Zero());
        Tween::ShakePosition(mover, 0.5f, 1.0f, vibrato);
        Run(0.6f);
        EXPECT_EQ(Random::GetState(), before);
    }
}

TEST_F(TweenMotion, PunchSwingsAndReturns) {
    mover.SetLocalScale(Vector3::One());
    Tween::PunchScale(mover, Vector3(0.5f, 0.5f, 0.5f), 0.5f, 4).SetEase(Ease::Linear);
    Run(0.25f);  // a punch of 0.5 s at 4 per second: two pieces, out to the punch and back
    EXPECT_NEAR(mover.localScale().x, 1.5f, 1e-5f);
    Run(0.25f);
    EXPECT_EQ(mover.localScale(), Vector3::One());
}

}  // namespace
}  // namespace mn::test
