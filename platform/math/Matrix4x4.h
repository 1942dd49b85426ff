#pragma once
#include "platform/base/Assert.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace mn {

/// A 4x4 transform acting on column vectors (p' = M * p), stored column-major: element
/// (row, col) is m[col * 4 + row], so m can be handed to OpenGL without transposing.
///
/// Camera convention: view space is the camera's own local space (x right, y up, +z forward,
/// left-handed like the world), so a view matrix is just the inverse of the camera's TRS.
/// Perspective and Ortho map view-space z in [near, far] to OpenGL clip space with NDC depth
/// -1 at near and +1 at far; NDC x points right and y up. Front faces keep their world
/// winding on screen, so a face that is clockwise seen from the camera in the world is
/// clockwise on screen.
struct Matrix4x4 {
    float m[16] = {};

    /// Element access by row and column (0..3).
    float& operator()(int row, int col) {
        MN_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[col * 4 + row];
    }
    float operator()(int row, int col) const {
        MN_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[col * 4 + row];
    }
    Vector4 GetColumn(int col) const {
        MN_ASSERT(col >= 0 && col < 4, "Matrix4x4 column out of range");
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    Vector4 GetRow(int row) const {
        MN_ASSERT(row >= 0 && row < 4, "Matrix4x4 row out of range");
        return {m[row], m[4 + row], m[8 + row], m[12 + row]};
    }

    static Matrix4x4 Identity();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    /// Rotation by q (normalized first).
    static Matrix4x4 Rotate(Quaternion q);
    /// Scales, then rotates, then translates: Translate(pos) * Rotate(rot) * Scale(scale).
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);

    /// Perspective projection; fovYDeg is the full vertical field of view, aspect is width / height.
    /// A zero or non-finite aspect, or near == far, gives Identity.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    /// Orthographic projection of the view-space box [l,r] x [b,t] x [n,f]; an empty box gives Identity.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of a camera at eye looking at target, its up as close to up as possible.
    /// Equals Inverse of TRS(eye, LookRotation(target - eye, up), One).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    /// Full transform with the divide by w (for projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point: the bottom row is ignored.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    /// Transforms a direction: rotation and scale only, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    float Determinant() const;
    /// The inverse; a singular matrix (determinant 0) gives the all-zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
/// Exact comparison of all sixteen elements.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

} // namespace mn
