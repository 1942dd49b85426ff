#pragma once
// Glue between the navigation world's own types and the backend's, shared by its sources.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Transform.h"

namespace mn::nav {

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "the navigation world assumes 32-bit polygon references");
static_assert(sizeof(Vector3) == 3 * sizeof(float) && std::is_standard_layout_v<Vector3>,
              "Vector3 is handed to the backend as three packed floats");

inline float* F(Vector3& v) { return &v.x; }
inline const float* F(const Vector3& v) { return &v.x; }
inline Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

/// Every polygon flag walkable, unit costs: the same as the crowd's own filter.
inline const dtQueryFilter& Filter() {
    static const dtQueryFilter filter;
    return filter;
}

/// An agent's radius, height and base offset in world units: they scale with its object.
struct Scaled {
    float radius, height, offset;
};
inline Scaled ScaledShape(const NavMeshAgent& a, const Transform& t) {
    const Vector3 s = t.lossyScale();
    const float across = std::max(std::fabs(s.x), std::fabs(s.z));
    return {a.radius * across, a.height * std::fabs(s.y), a.baseOffset * std::fabs(s.y)};
}

}  // namespace mn::nav
