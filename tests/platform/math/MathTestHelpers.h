#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mn {

inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace mn

namespace mn::test {

/// Component-wise closeness with a readable failure message.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    if (Vector3::Approximately(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << eps << " of " << expected;
}

/// Same rotation (q and -q alike) within maxDeg degrees.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float maxDeg = 0.01f) {
    // Angle of conj(a) * e, in double and through atan2 so float noise does not read as an angle.
    double ax = -actual.x, ay = -actual.y, az = -actual.z, aw = actual.w;
    double ex = expected.x, ey = expected.y, ez = expected.z, ew = expected.w;
    double rx = aw * ex + ax * ew + ay * ez - az * ey;
    double ry = aw * ey - ax * ez + ay * ew + az * ex;
    double rz = aw * ez + ax * ey - ay * ex + az * ew;
    double rw = aw * ew - ax * ex - ay * ey - az * ez;
    double deg = 2.0 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * 180.0 / 3.14159265358979323846;
    if (deg <= maxDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << deg << " degrees";
}

} // namespace mn::test
