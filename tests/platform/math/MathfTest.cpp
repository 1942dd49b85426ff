/*
 * Pins down the scalar helpers at the inputs where they tend to go wrong: wrap points, halves,
 * zero spans, overflow and NaN. Most checks are tables of input and expected output. The damping
 * test instead steps a simulation and checks every frame, since its promise is about the whole
 * path and not only the end value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/math/Mathf.h"

namespace mn {
namespace {

// The difference lies above -180 and up to +180, so half a turn reads as +180 from either side,
// and 0 to 181 becomes -179.
TEST(MathMathf, AnglesWrapTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
        {0, -180, 180}, {-720, 30, 30}, {45, 45 + 3600, 0}, {0, 181, -179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f);
    }
    // The result continues from the start angle and is not wrapped: 350 + 20 * 0.5 = 360. A step
    // that covers the whole gap returns the target as it was given, 10 and not 370.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-3f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

// Repeat wraps upwards for negative input, so -0.5 with length 2 gives 1.5. PingPong folds back at
// the length: 2.5 is 0.5 past the end and gives 1.5.
TEST(MathMathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    const Case cases[] = {
        {0.5f, 2, 0.5f, 0.5f}, {2.5f, 2, 0.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0}, {3, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
    // A tiny negative value must not round up onto the excluded end.
    EXPECT_LT(Mathf::Repeat(-1e-8f, 360), 360.0f);
    // A zero length has nothing to wrap into and gives 0, not the NaN of a division by zero.
    EXPECT_EQ(Mathf::Repeat(5, 0), 0.0f);
}

// The 600 steps make 10 seconds. At the speed limit of 2 the 10 units need at least 5 of them, so
// both runs have time to arrive.
TEST(MathMathf, SmoothDampArrivesWithoutOvershoot) {
    for (float maxSpeed : {Mathf::Infinity, 2.0f}) {
        SCOPED_TRACE(maxSpeed);
        float x = 0, v = 0;
        float previous = x;
        for (int i = 0; i < 600; ++i) {
            // The velocity is passed by reference and carries over from step to step, so it must
            // outlive the loop body.
            x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f, maxSpeed);
            ASSERT_LE(x, 10.0f);
            ASSERT_GE(x, previous);
            if (maxSpeed < Mathf::Infinity) {
                ASSERT_LE(v, maxSpeed + 1e-3f);
            }
            previous = x;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f);
    }
    // Sitting on the target, even with a zero time step, gives a clean zero velocity.
    float v = 0;
    EXPECT_EQ(Mathf::SmoothDamp(5, 5, v, 0.2f, 0.0f), 5.0f);
    EXPECT_EQ(v, 0.0f);
}

// Halves round to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The value
// 0.49999997 catches rounding done by adding 0.5, as that float sum becomes 1.
TEST(MathMathf, RoundingAndConversions) {
    struct Case {
        float f;
        int round, floor, ceil;
    };
    const Case cases[] = {
        {0.5f, 0, 0, 1}, {1.5f, 2, 1, 2}, {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1}, {0.49999997f, 0, 0, 1}, {-2.7f, -3, -3, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(Mathf::RoundToInt(c.f), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.f), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.f), c.ceil);
    }
    // Values beyond int saturate and NaN gives 0; a bare cast would be undefined for all three.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(MathMathf, ClampLerpAndSign) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Falling ranges work too: (5 - 4) / (2 - 4) = -0.5, which is clamped to 0. The equal bounds
    // below give 0 instead of 0 / 0.
    EXPECT_EQ(Mathf::InverseLerp(4, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 2), 1.0f);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

} // namespace
} // namespace mn
