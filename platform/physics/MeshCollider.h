#pragma once
#include "platform/physics/Collider.h"

namespace mn {

/// Static scenery made of triangles: `vertices` in object space, `indices` three per triangle.
/// It never becomes part of a simulated body; on a body's object it follows the object like a
/// collider on a child. Triangles with an index out of range are left out (with one error).
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& indices() const { return _indices; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    /// A flat rectangle of sizeX by sizeZ in the object's x-z plane, facing up, centred on it.
    void MakePlane(float sizeX, float sizeZ);
    /// A closed box of `size` centred on the object.
    void MakeBox(const Vector3& size);
    /// Number of triangles that take part.
    int triangleCount() const;

    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<MeshCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    void FitShape(btCollisionShape& shape, const Vector3& absScale) const override;
    bool CanJoinBody() const override { return false; }
    Vector3 ClosestPointImpl(const Vector3& position) const override;
    Bounds BoundsImpl() const override;

private:
    struct Data;
    template <class F>
    void ForEachTriangle(F&& visit) const;

    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    std::unique_ptr<Data> _data;  // the backend's copy, kept while the shape lives
};

}  // namespace mn
