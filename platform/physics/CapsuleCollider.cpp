/*
 * Reduces a capsule to an inner segment and a radius in world units, and derives the rest from
 * those two. Dimensions does the scaling for both sides: FitShape turns its result into backend
 * scaling, while Segment places it in the world for the nearest-point and bounds queries. A rule
 * changed in Dimensions therefore reaches contacts and queries alike.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/Geometry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void CapsuleCollider::SetCenter(const Vector3& center) {
    _center = center;
    SizeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    SizeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    SizeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    const int before = Axis();
    _direction = axis;
    // Each axis has its own backend class, so a new axis needs a new shape, not a resize. Axis()
    // reads values outside 0 to 2 as y, so going from 1 to 7 changes nothing here.
    if (Axis() != before) ShapeKindChanged();
}

void CapsuleCollider::Dimensions(const Vector3& s, float& radius, float& halfSegment) const {
    const int axis = Axis();
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // With radius 0.5, height 2 along y and scale (1, 2, 3), the larger cross scale is 3, so the
    // radius is 1.5 and the half segment 2 * 2 * 0.5 - 1.5 = 0.5. A negative half segment becomes
    // 0, which makes a ball.
    radius = std::max(std::fabs(_radius) * across, 1e-4f);
    halfSegment = std::max(std::fabs(_height) * along * 0.5f - radius, 0.0f);
}

// The backend's capsule is made with radius 1 and half segment 1; its scaling then gives
// each its world size, in place, so contacts carry on while an object grows.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() {
    switch (Axis()) {
        // The second argument is the full length between the cap centres, so 2 means a half
        // segment of 1.
        case X_AXIS: return std::make_unique<btCapsuleShapeX>(1.0f, 2.0f);
        case Z_AXIS: return std::make_unique<btCapsuleShapeZ>(1.0f, 2.0f);
        default: return std::make_unique<btCapsuleShape>(1.0f, 2.0f);
    }
}

void CapsuleCollider::FitShape(btCollisionShape& shape, const Vector3& absScale) const {
    float radius = 0, halfSegment = 0;
    Dimensions(absScale, radius, halfSegment);
    btVector3 scaling(radius, radius, radius);
    // A ball has no segment; the floor keeps the scaling along the axis above zero.
    scaling[Axis()] = std::max(halfSegment, 1e-5f);
    shape.setLocalScaling(scaling);
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& radius) const {
    const Transform& t = transform();
    float halfSegment = 0;
    Dimensions(detail::Abs(t.lossyScale()), radius, halfSegment);
    Vector3 axis;
    axis[Axis()] = 1;
    const Vector3 c = t.TransformPoint(_center);
    const Vector3 d = t.rotation() * axis * halfSegment;
    a = c - d;
    b = c + d;
}

Vector3 CapsuleCollider::ClosestPointImpl(const Vector3& p) const {
    Vector3 a, b;
    float r = 0;
    Segment(a, b, r);
    const Vector3 q = detail::ClosestOnSegment(p, a, b);
    const Vector3 d = p - q;
    const float len = d.Magnitude();
    if (len <= r) return p;
    // Dimensions keeps r above zero, so len is above zero here and the division is defined.
    return q + d * (r / len);
}

Bounds CapsuleCollider::BoundsImpl() const {
    Vector3 a, b;
    float r = 0;
    Segment(a, b, r);
    const Vector3 ext(r, r, r);
    return Bounds::FromMinMax(Vector3::Min(a, b) - ext, Vector3::Max(a, b) + ext);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>()
        .Field("center", &CapsuleCollider::_center)
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction)
        .Operation("SetRadius", &CapsuleCollider::SetRadius);
}

MN_REGISTER_TYPE(CapsuleCollider) { CapsuleCollider::Describe(type); }

}  // namespace mn
