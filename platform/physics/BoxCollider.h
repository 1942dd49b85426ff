#pragma once
#include "platform/physics/Collider.h"

namespace mn {

/// A box of `size` around `center` (object space), turned and scaled with the object.
class BoxCollider : public Collider {
public:
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& center);
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& size);

    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<BoxCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void FitShape(btCollisionShape& shape, const Vector3& absScale) const override;
    Vector3 localCenter() const override { return _center; }
    Vector3 ClosestPointImpl(const Vector3& position) const override;
    Bounds BoundsImpl() const override;

private:
    /// Half extents in world units.
    Vector3 WorldHalf() const;

    Vector3 _center;
    Vector3 _size = Vector3::One();
};

}  // namespace mn
