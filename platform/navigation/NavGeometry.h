#pragma once
// Triangles of the simple shapes the bake takes, oriented so that faces point outward.
#include <vector>

#include "platform/math/Vector3.h"

namespace mn::nav {

/// Appends `a, b, c` turned so that Cross(b - a, c - a) points along `outward`.
inline void AppendFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                         std::vector<Vector3>& out) {
    const bool flip = Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0;
    out.push_back(a);
    out.push_back(flip ? c : b);
    out.push_back(flip ? b : c);
}

/// Twelve triangles of a box; `toWorld` maps a corner of the cube [-1, 1]^3 to the world. Any
/// affine map works, mirrored or sheared ones included.
template <class ToWorld>
void AppendBox(const ToWorld& toWorld, std::vector<Vector3>& out) {
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = toWorld(Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    const Vector3 centre = toWorld(Vector3());
    // Each face: the four corners whose coordinate `axis` has the sign `side`.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            int face[4];
            int n = 0;
            for (int i = 0; i < 8; ++i)
                if (((i >> axis) & 1) == side) face[n++] = i;
            // face[0..3] run in bit order; 0-1-3-2 walks round the rectangle.
            const Vector3& a = corner[face[0]];
            const Vector3& b = corner[face[1]];
            const Vector3& c = corner[face[3]];
            const Vector3& d = corner[face[2]];
            const Vector3 outward = (a + b + c + d) * 0.25f - centre;
            AppendFacing(a, b, c, outward, out);
            AppendFacing(a, c, d, outward, out);
        }
    }
}

/// Two triangles of a rectangle; `toWorld` maps (x, 0, z) in [-1, 1] to the world and the
/// rectangle faces `up`.
template <class ToWorld>
void AppendPlane(const ToWorld& toWorld, const Vector3& up, std::vector<Vector3>& out) {
    const Vector3 a = toWorld(Vector3(-1, 0, -1));
    const Vector3 b = toWorld(Vector3(1, 0, -1));
    const Vector3 c = toWorld(Vector3(1, 0, 1));
    const Vector3 d = toWorld(Vector3(-1, 0, 1));
    AppendFacing(a, b, c, up, out);
    AppendFacing(a, c, d, up, out);
}

}  // namespace mn::nav
