#pragma once
#include "platform/physics/Collider.h"

namespace mn {

/// A capsule around `center` (object space) along one of the object's axes: `height` from tip
/// to tip, `radius` round. The height scales with the object's scale along that axis, the
/// radius with the larger of the other two. Shorter than two radii, it is a ball.
class CapsuleCollider : public Collider {
public:
    static constexpr int X_AXIS = 0;
    static constexpr int Y_AXIS = 1;
    static constexpr int Z_AXIS = 2;

    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& center);
    float radius() const { return _radius; }
    /// May change at run time; the shape is resized in place.
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    /// 0 = x, 1 = y (default), 2 = z.
    int direction() const { return _direction; }
    void SetDirection(int axis);

    static void Describe(TypeBuilder<CapsuleCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void FitShape(btCollisionShape& shape, const Vector3& absScale) const override;
    Vector3 localCenter() const override { return _center; }
    Vector3 ClosestPointImpl(const Vector3& position) const override;
    Bounds BoundsImpl() const override;

private:
    int Axis() const { return _direction >= 0 && _direction <= 2 ? _direction : Y_AXIS; }
    /// World radius and half the length of the inner segment, for an absolute scale.
    void Dimensions(const Vector3& absScale, float& radius, float& halfSegment) const;
    /// World end points of the inner segment.
    void Segment(Vector3& a, Vector3& b, float& radius) const;

    Vector3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = Y_AXIS;
};

}  // namespace mn
