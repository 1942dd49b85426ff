/*
 * Checks vector arithmetic on small inputs with known answers, mostly for Vector3. Exact equality
 * is used where the result should be an input or simple whole numbers, and closeness where square
 * roots or divisions round. Zero-length vectors appear throughout, because they must give a
 * defined result and not NaN.
 */
#include <gtest/gtest.h>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "tests/platform/math/MathTestHelpers.h"

namespace mn {
namespace {

using test::Near;

// Each axis is the cross product of the next two in the cycle right, up, forward; swapping the
// operands would flip the sign.
TEST(MathVector3, CrossFollowsOurAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
}

// For the nearly parallel row the cosine is only about two float steps below 1, too coarse for an
// arc cosine to give 0.0286 degrees.
TEST(MathVector3, AnglesAndSignedAngles) {
    struct Case {
        Vector3 a, b;
        float angle, signedAboutUp;
    };
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), 90, 90},   // turning right is positive yaw
        {Vector3::Forward(), Vector3::Left(), 90, -90},
        {Vector3::Forward(), {1, 0, 1}, 45, 45},
        {Vector3::Forward(), Vector3::Back(), 180, 180},
        {{2, 0, 0}, {2, 0.001f, 0}, 0.0286479f, 0},      // nearly parallel stays precise
        {Vector3::Zero(), Vector3::Up(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " to " << c.b);
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.angle, 1e-4f);
        // A zero in this column means the signed angle is not checked for that row.
        if (c.signedAboutUp != 0) {
            EXPECT_NEAR(Vector3::SignedAngle(c.a, c.b, Vector3::Up()), c.signedAboutUp, 1e-4f);
        }
    }
}

TEST(MathVector3, LengthHelpers) {
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f}, 1e-6f));
    Vector3 v(0, 0, 10);
    v.Normalize();
    EXPECT_EQ(v, Vector3::Forward());
    // The length is 10, so the vector is halved. The shorter one below must come back unchanged.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}, 1e-5f));
    EXPECT_EQ(Vector3::ClampMagnitude({1, 1, 0}, 5), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 5), Vector3(0, 0, 1));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 2), {0, 0, 2}));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
}

TEST(MathVector3, ProjectionsAndComponents) {
    Vector3 v(3, 4, 5);
    // The axis need not be of unit length: 4 * 2 / (2 * 2) * 2 = 4.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::Scale(v, {2, 0, -1}), Vector3(6, 0, -5));
    EXPECT_EQ(Vector3::Min(v, {4, 0, 5}), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Max(v, {4, 0, 5}), Vector3(4, 4, 5));
    v[1] = 9;
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_EQ(v[2], 5.0f);
    EXPECT_EQ(2.0f * v - v / 1.0f, v);
    EXPECT_TRUE(Vector3::Approximately(v, v + Vector3(0, 5e-6f, 0)));
    // Inequality is exact, unlike Approximately: near 9 a float can still resolve a change of
    // 5e-6.
    EXPECT_NE(v, v + Vector3(0, 5e-6f, 0));
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
}

} // namespace
} // namespace mn
