#pragma once
#include "platform/physics/Collider.h"

namespace mn {

/// A ball: `radius` times the largest absolute world scale, around `center` (object space).
class SphereCollider : public Collider {
public:
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);
    /// Radius in world units.
    float worldRadius() const;

    static void Describe(TypeBuilder<SphereCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void FitShape(btCollisionShape& shape, const Vector3& absScale) const override;
    Vector3 localCenter() const override { return _center; }
    Vector3 ClosestPointImpl(const Vector3& position) const override;
    Bounds BoundsImpl() const override;

private:
    Vector3 _center;
    float _radius = 0.5f;
};

}  // namespace mn
