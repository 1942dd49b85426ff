/*
 * Gives a box collider three forms: a backend unit box scaled to world size, direct answers for
 * nearest point and bounds, and twelve world-space triangles. The queries work from the fields and
 * the transform on each call, so only the backend shape has to hear of a change, which the setters
 * pass on through SizeChanged. MakeShape knows nothing of the real size; FitShape has to follow it
 * and puts the extents into the scaling.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/Geometry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

namespace {
// Floor for each half extent, so that a flat or zero-sized box still gets a scaling above zero.
constexpr float MIN_HALF = 1e-4f;
constexpr float MAX_MARGIN = 0.04f;
}  // namespace

void BoxCollider::SetCenter(const Vector3& center) {
    _center = center;
    SizeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    SizeChanged();
}

Vector3 BoxCollider::WorldHalf() const {
    return Vector3::Scale(detail::Abs(_size), detail::Abs(transform().lossyScale())) * 0.5f;
}

// A unit box scaled to size: the backend keeps its rounding margin inside the extents, so the
// margin shrinks with small boxes instead of turning them inside out.
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() {
    return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
}

void BoxCollider::FitShape(btCollisionShape& shape, const Vector3& absScale) const {
    auto& box = static_cast<btBoxShape&>(shape);
    Vector3 half = Vector3::Scale(detail::Abs(_size), absScale) * 0.5f;
    half = Vector3::Max(half, Vector3(MIN_HALF, MIN_HALF, MIN_HALF));
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    // A fifth of the thinnest half extent, up to the cap: a smallest half of 0.1 gives 0.02, and
    // from 0.2 upwards it stays at 0.04.
    box.setMargin(std::min(MAX_MARGIN, smallest * 0.2f));
    // The unit box has half extents of 0.5, so its scaling is the full size, not the half.
    box.setLocalScaling(detail::ToBt(half * 2.0f));
}

Vector3 BoxCollider::ClosestPointImpl(const Vector3& p) const {
    const Transform& t = transform();
    const Vector3 c = t.TransformPoint(_center);
    const Quaternion r = t.rotation();
    const Vector3 half = WorldHalf();
    // Only position and rotation are undone. The scale is already in the half extents, so the
    // clamp works in world units along the box's own axes and leaves a point inside where it is.
    Vector3 local = Quaternion::Inverse(r) * (p - c);
    local = Vector3::Min(Vector3::Max(local, -half), half);
    return c + r * local;
}

Bounds BoxCollider::BoundsImpl() const {
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    const Vector3 half = WorldHalf();
    // Each half edge is turned into world space and made positive; their sum is the farthest reach
    // along each world axis. Halves of (1, 1, 1) turned 45 degrees about y reach about (1.41, 1,
    // 1.41).
    const Vector3 ax = detail::Abs(r * Vector3(half.x, 0, 0));
    const Vector3 ay = detail::Abs(r * Vector3(0, half.y, 0));
    const Vector3 az = detail::Abs(r * Vector3(0, 0, half.z));
    return {t.TransformPoint(_center), ax + ay + az};
}

void BoxCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const int base = static_cast<int>(vertices.size());
    const Transform& t = transform();
    const Vector3 h = _size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side in x, y and z, so corner 5 is (h.x, -h.y,
        // h.z). The face table depends on this numbering.
        const Vector3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.push_back(t.TransformPoint(_center + corner));
    }
    // Two triangles per face; Cross(b - a, c - a) points out of the box.
    static const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces)
        for (int k = 0; k < 3; ++k) indices.push_back(base + f[k]);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>().Field("center", &BoxCollider::_center).Field("size", &BoxCollider::_size);
}

MN_REGISTER_TYPE(BoxCollider) { BoxCollider::Describe(type); }

}  // namespace mn
