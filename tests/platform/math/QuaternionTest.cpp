/*
 * Fixes the rotation conventions and the numerical behaviour of quaternions. Since q and -q turn a
 * vector alike, results are mostly compared as rotations or by what they do to known vectors, not
 * by components. The Euler tests go from angles to a quaternion and back, then rebuild the
 * rotation from the angles read. The others cover aiming, interpolation, limited steps and
 * composition, including degenerate input where a direction or an axis is undefined.
 */
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "tests/platform/math/MathTestHelpers.h"

namespace mn {
namespace {

using test::Near;
using test::SameRotation;

// Angles are read back within 0 to 360, so the input is matched by rotation and not by number: 725
// of yaw returns as 5, and -400 of roll as 320.
TEST(MathQuaternionEuler, RoundTripReadsBackInRangeAndSameRotation) {
    struct Case {
        Vector3 input;
        Vector3 expected;  // angles read back
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{370, 725, -400}, {10, 5, 320}},
        {{10, 200, 350}, {10, 200, 350}},
        {{-89, 10, 20}, {271, 10, 20}},
        {{89.5f, 123, 4}, {89.5f, 123, 4}},
        // Past straight down the same rotation is reached with pitch < 90 and yaw, roll flipped.
        {{100, 0, 0}, {80, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.input);
        Quaternion q = Quaternion::Euler(c.input);
        Vector3 e = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper end is excluded. A tiny negative angle plus 360 rounds to 360 in float, so
            // a plain wrap could break this.
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_TRUE(Near(e, c.expected, 2e-3f));
        // Rebuilding from the angles read shows that they belong together as a set, whatever form
        // they take.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

// At a pitch of ±90 yaw and roll turn about the same line, so only their combination can be
// recovered. Looking down it is 30 - 20 = 10, looking up 30 + 20 = 50, and roll reads 0 by
// convention.
TEST(MathQuaternionEuler, GimbalLockPutsAllTurningIntoYaw) {
    struct Case {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{90, 30, 20}, {90, 10, 0}},     // looking down, roll and yaw cancel
        {{-90, 30, 20}, {270, 50, 0}},   // looking up, roll and yaw add
        {{90, 0, 0}, {90, 0, 0}},
        {{270, 10, -350}, {270, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.input);
        Quaternion q = Quaternion::Euler(c.input);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(Near(e, c.expected, 0.05f));
        // This tolerance is wider than the default because pitch is poorly determined close to the
        // lock.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f));
    }
    // Just short of the lock the angles still describe the rotation, with no NaN.
    for (float pitch : {89.99f, 89.999f, -89.99f, 90.001f}) {
        SCOPED_TRACE(pitch);
        Quaternion q = Quaternion::Euler(pitch, 40, 15);
        Vector3 e = q.EulerAngles();
        EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f));
    }
}

// In each order row the wrong order gives another vector, so the rows can't pass by chance. For
// "roll before yaw", yawing first would leave Up alone and the roll would then end at Left, not
// Forward.
TEST(MathQuaternionEuler, AxesAndOrderOfApplication) {
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Sine and cosine of 30 degrees: forward pitched down by 30 has y = -0.5 and z of about 0.866.
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {"positive pitch looks down", {30, 0, 0}, Vector3::Forward(), {0, -s30, c30}},
        {"positive yaw turns forward to the right", {0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {"positive roll turns right to up", {0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // Up rolled to Left, then yawed to Forward: roll is applied before yaw.
        {"roll before yaw", {0, 90, 90}, Vector3::Up(), Vector3::Forward()},
        // Up rolled to Left, which pitch leaves alone: roll is applied before pitch.
        {"roll before pitch", {90, 0, 90}, Vector3::Up(), Vector3::Left()},
        // Forward pitched to Down, which yaw leaves alone: pitch is applied before yaw.
        {"pitch before yaw", {90, 90, 0}, Vector3::Forward(), Vector3::Down()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
    // The same order as a product: the rightmost factor acts first, so this is roll 40, then pitch
    // 20, then yaw 30.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 40), Quaternion::AngleAxis(30, Vector3::Up()) *
                                                                 Quaternion::AngleAxis(20, Vector3::Right()) *
                                                                 Quaternion::AngleAxis(40, Vector3::Forward())));
}

TEST(MathQuaternion, LookRotationAimsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // Neither vector has to be of unit length or at right angles to the other. In the almost
    // vertical row only about 0.01 of up is left once its forward part is removed, so normalising
    // it magnifies rounding.
    const Case cases[] = {
        {{1, 0, 0}, Vector3::Up()},
        {{0, 0, -1}, Vector3::Up()},
        {{1, 1, 1}, Vector3::Up()},
        {{0, -1, 0.01f}, Vector3::Up()},
        {{0, 0, 5}, {1, 1, 0}},
        {{-3, 2, 7}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << c.forward << " up " << c.up);
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized()));
        // The best possible up is the wanted up with its forward part removed.
        EXPECT_TRUE(Near(q * Vector3::Up(), Vector3::ProjectOnPlane(c.up, c.forward).Normalized(), 1e-3f));
        // Forward and up alone would not reveal a mirrored frame; right has to equal up cross
        // forward.
        EXPECT_TRUE(Near(q * Vector3::Right(), Vector3::Cross(q * Vector3::Up(), q * Vector3::Forward()), 1e-3f));
    }
    // Degenerate input still aims forward where it can, and never produces NaN.
    Quaternion down = Quaternion::LookRotation(Vector3::Down(), Vector3::Up());
    // Here up is parallel to forward, so the roll is undetermined and only the aim is checked.
    EXPECT_TRUE(Near(down * Vector3::Forward(), Vector3::Down()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Back(), Vector3::Zero()) * Vector3::Forward(), Vector3::Back()));
}

// Only directions matter, so both sides are normalised before comparing. Opposite vectors have a
// zero cross product and therefore no axis of their own; one has to be chosen.
TEST(MathQuaternion, FromToRotationTakesFromToTo) {
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {Vector3::Forward(), Vector3::Back()},  // opposite: yaw half a turn, up stays up
        {Vector3::Up(), {0, -3, 0}},
        {{2, 0, 0}, {2, 0, 0}},
    };
    for (auto [from, to] : cases) {
        SCOPED_TRACE(::testing::Message() << from << " -> " << to);
        EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.Normalized(), to.Normalized()));
    }
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
}

// The two yaws are 20 degrees apart through 0. A negated target has a negative dot product with
// the start, and without a sign flip the blend would go the long way, 340 degrees.
TEST(MathQuaternion, SlerpTakesTheShortWayAndClamps) {
    Quaternion a = Quaternion::Euler(0, 350, 0);
    Quaternion b = Quaternion::Euler(0, 10, 0);
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);  // the same rotation on the other hemisphere
    for (Quaternion target : {b, negB}) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 0.5f), Quaternion::Identity()));
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, target, 0.5f), Quaternion::Identity()));
        EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, target, 0.25f)), 5.0f, 1e-3f);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 3.0f), b));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, -1.0f), a));
        // Unclamped, t = 2 covers 40 degrees from 350 and ends at 30.
        EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, target, 2.0f), Quaternion::Euler(0, 30, 0)));
    }
}

TEST(MathQuaternion, RotateTowardsStepsWithoutOvershootAndAngleIsPrecise) {
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    // The cosine of half this angle rounds to 1 in float, so an arc cosine of the dot product
    // would read 0 here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 0, 0.001f)), 0.001f, 1e-4f);
}

TEST(MathQuaternion, InverseAndComposition) {
    Quaternion q = Quaternion::Euler(25, -70, 130);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    Vector3 v(1, -2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // a * b applies b first.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Up(), yaw * (pitch * Vector3::Up())));
    // Pitch takes Up to Forward, then yaw takes Forward to Right. The other order would leave Up
    // alone at first and end at Forward.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Up(), Vector3::Right()));
    // Equality compares rotations, so a quaternion equals its negation.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_TRUE(q != Quaternion::Identity());
}

} // namespace
} // namespace mn
