#pragma once
#include <cmath>

#include "platform/math/Vector3.h"

namespace mn {

/// A rotation. Euler angles are degrees applied roll (z), then pitch (x), then yaw (y):
/// Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
/// Positive pitch looks down; positive yaw turns Forward toward Right.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Unit-length copy; a zero quaternion gives Identity.
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-12f ? Quaternion(x / m, y / m, z / m, w / m) : Identity();
    }

    /// Rotation from Euler angles in degrees (pitch x, yaw y, roll z).
    static Quaternion Euler(float pitch, float yaw, float roll);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Euler angles in degrees, each in [0,360). Near +-90 pitch all turning goes into yaw and
    /// roll reads 0.
    Vector3 EulerAngles() const;

    /// Rotation of angleDeg degrees about axis (any length); a zero axis gives Identity.
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    /// Rotation taking Forward to forward with Up as close to up as possible. A zero forward
    /// gives Identity; an up parallel to forward falls back to FromToRotation(Forward, forward).
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// Shortest rotation taking direction from to direction to; Identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    /// Inverse rotation (conjugate over squared length); a zero quaternion gives Identity.
    static Quaternion Inverse(Quaternion q) {
        float n = Dot(q, q);
        if (n < 1e-24f) return Identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees, [0,180], between two unit rotations.
    static float Angle(Quaternion a, Quaternion b);

    /// Spherical blend along the shorter arc; t is clamped to [0,1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    /// Spherical blend along the shorter arc; t outside [0,1] carries on past the ends.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalized linear blend along the shorter arc; t is clamped to [0,1]. Cheaper than Slerp.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Turns from toward to by at most maxDegreesDelta, never overshooting.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    /// Rotation whose columns are the given orthonormal axes (a left-handed basis).
    static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);
};

/// Composition: (a * b) rotates by b first, then by a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates v by the unit rotation q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

/// Same rotation up to float noise (q and -q are the same rotation).
inline bool operator==(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f; }

} // namespace mn
