/*
 * Checks 4x4 matrices against independent routes to the same answer: products of simpler matrices,
 * direct quaternion and vector arithmetic, and inverses multiplied back. Products of matrices are
 * compared element by element, transformed points by closeness. Together the tests fix the
 * conventions that callers rely on, namely storage order, the order in which transforms apply, the
 * view direction and the clip depth range.
 */
#include <gtest/gtest.h>

#include "platform/math/Matrix4x4.h"
#include "tests/platform/math/MathTestHelpers.h"

namespace mn {
namespace {

using test::Near;

// The index in the message is the storage index, so element 13 is column 3, row 1.
void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

// In the product the rightmost matrix acts first. The negative z scale mirrors the shape, which a
// rotation alone could not reproduce. MultiplyVector is expected to leave out the position.
TEST(MathMatrix4x4, TrsAgreesWithScaleThenRotateThenTranslate) {
    Vector3 pos(3, -1, 7);
    Quaternion rot = Quaternion::Euler(20, 135, -40);
    Vector3 scale(2, 0.5f, -3);
    Matrix4x4 trs = Matrix4x4::TRS(pos, rot, scale);
    ExpectMatrixNear(trs, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale));
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 9)}) {
        SCOPED_TRACE(::testing::Message() << "point " << p);
        Vector3 expected = pos + rot * Vector3::Scale(scale, p);
        EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), expected));
        EXPECT_TRUE(Near(trs.MultiplyPoint(p), expected));
        EXPECT_TRUE(Near(trs.MultiplyVector(p), rot * Vector3::Scale(scale, p)));
    }
}

// Columns are stored one after another, so the translation fills elements 12 to 14, while the call
// operator takes the row first and then the column.
TEST(MathMatrix4x4, ColumnMajorLayout) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.Transpose()(3, 0), 1.0f);
    EXPECT_EQ(t.Transpose().Transpose(), t);
}

TEST(MathMatrix4x4, InverseRoundTrip) {
    // The rows cover an ordinary transform, a mirrored one and a projection, whose last row is not
    // 0, 0, 0, 1 and so needs a full 4x4 inverse.
    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({3, -1, 7}, Quaternion::Euler(20, 135, -40), {2, 0.5f, 3}),
        Matrix4x4::TRS({-10, 0, 2}, Quaternion::Euler(-80, 10, 5), {1, 1, -1}),
        Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100),
    };
    for (const Matrix4x4& m : cases) {
        ExpectMatrixNear(m * m.Inverse(), Matrix4x4::Identity());
        ExpectMatrixNear(m.Inverse() * m, Matrix4x4::Identity());
        Vector3 p(4, -2, 6);
        // For the projection both calls must divide by w, or the point does not come back. The
        // wider tolerance leaves room for the rounding of two transforms.
        EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
    }
    // A flattened transform has no inverse: the result says so instead of holding infinities.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    // The zero y scale makes the determinant exactly 0, and the inverse is then the
    // default-constructed matrix, which callers can compare against.
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_EQ(flat.Inverse(), Matrix4x4{});
}

TEST(MathMatrix4x4, LookAtIsTheInverseOfTheCameraTransform) {
    Vector3 eye(2, 5, -4);
    Vector3 target(-1, 1, 3);
    Matrix4x4 view = Matrix4x4::LookAt(eye, target, Vector3::Up());
    // The target lies straight ahead of the camera, along view +z.
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(target), {0, 0, Vector3::Distance(eye, target)}));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye), Vector3::Zero()));
    // A point above the target is above the view centre.
    EXPECT_GT(view.MultiplyPoint3x4(target + Vector3::Up()).y, 0.0f);
    // The camera's own transform is built from the same eye, direction and up, with unit scale, so
    // the view matrix has to undo it completely.
    Matrix4x4 camera = Matrix4x4::TRS(eye, Quaternion::LookRotation(target - eye, Vector3::Up()), Vector3::One());
    ExpectMatrixNear(view * camera, Matrix4x4::Identity());
}

TEST(MathMatrix4x4, ProjectionsMapNearToMinusOneAndFarToOne) {
    const float n = 0.5f, f = 50.0f, fov = 60.0f, aspect = 2.0f;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // The field of view is vertical and in degrees. Half the near plane's height is 0.5 *
    // tan(30°), about 0.289, and the aspect of 2 doubles that for the width, so this corner must
    // land on (1, 1).
    float halfH = n * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, n}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, f}), {0, 0, 1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({halfH * aspect, halfH, n}), {1, 1, -1}));
    EXPECT_GT((p * Vector4(0, 0, 10, 1)).w, 0.0f);  // in front of the camera means w > 0

    // The arguments are left, right, bottom, top, near and far. The bottom-left near corner maps
    // to -1 on each axis and the top-right far corner to +1.
    Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({800, 600, 1}), {1, 1, 1}));

    // A minimised window must not poison the frame with NaN.
    EXPECT_EQ(Matrix4x4::Perspective(fov, 0.0f, n, f), Matrix4x4::Identity());
}

} // namespace
} // namespace mn
