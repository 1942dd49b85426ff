/*
 * Gives Collider a ball shape: it makes a Bullet sphere, fits it to the object's scale, and
 * answers closest-point and bounds queries from the transform. The setters report changes through
 * SizeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/BulletBridge.h"
#include "platform/physics/Geometry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void SphereCollider::SetCenter(const Vector3& center) {
    _center = center;
    SizeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    SizeChanged();
}

float SphereCollider::worldRadius() const {
    return std::fabs(_radius) * detail::MaxComponent(detail::Abs(transform().lossyScale()));
}

// The radius of 1 is a placeholder until FitShape sets the real one.
std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() { return std::make_unique<btSphereShape>(1.0f); }

void SphereCollider::FitShape(btCollisionShape& shape, const Vector3& absScale) const {
    // A radius of -0.5 under scale (1, 3, 2) gives 1.5; the lower limit keeps a zero scale from
    // making an empty sphere.
    const float r = std::max(std::fabs(_radius) * detail::MaxComponent(absScale), 1e-4f);
    static_cast<btSphereShape&>(shape).setUnscaledRadius(r);
}

Vector3 SphereCollider::ClosestPointImpl(const Vector3& p) const {
    const Vector3 c = transform().TransformPoint(_center);
    const float r = worldRadius();
    const Vector3 d = p - c;
    const float len = d.Magnitude();
    // Points inside are their own answer; this also keeps a zero length out of the division below.
    if (len <= r) return p;
    return c + d * (r / len);
}

Bounds SphereCollider::BoundsImpl() const {
    const float r = worldRadius();
    return {transform().TransformPoint(_center), Vector3(r, r, r)};
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>().Field("center", &SphereCollider::_center).Field("radius", &SphereCollider::_radius);
}

MN_REGISTER_TYPE(SphereCollider) { SphereCollider::Describe(type); }

}  // namespace mn
