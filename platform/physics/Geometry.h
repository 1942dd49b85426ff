/*
 * Stateless nearest-point functions that work in whatever space their arguments share; the capsule
 * and mesh colliders pass world-space points.
 */
#pragma once
// Internal to platform/physics: nearest-point helpers for the colliders' own queries.
#include <algorithm>

#include "platform/math/Vector3.h"

namespace mn::detail {

inline Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    // Both ends coincide, as in a capsule that is a ball; without this the division below would be
    // by zero.
    if (len2 <= 0) return a;
    const float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

/// Nearest point of triangle abc to p, by the triangle's Voronoi regions.
inline Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the fraction of the way from a to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The nearest point is inside the face. For a (0,0,0), b (4,0,0), c (0,4,0) and p (1,1,5), va,
    // vb and vc are 128, 64 and 64, so both weights are 0.25 and the result is (1,1,0).
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

inline float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

}  // namespace mn::detail
