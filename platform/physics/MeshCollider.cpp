/*
 * Turns a triangle list into a backend shape and answers queries from the same list.
 * ForEachTriangle is the common filter: shape, count, nearest point, bounds and export all go
 * through it, so they agree on which triangles exist. The backend tree is built from the unscaled
 * mesh, and scale is applied by a wrapper around it. Queries visit every triangle in world space
 * without using the tree, so their cost grows with the mesh.
 */
#include "platform/physics/MeshCollider.h"

#include <limits>

#include "platform/base/Log.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Geometry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

// Everything the backend shape points into. Members are destroyed in reverse order, so the tree
// goes before the array it reads, and the array before the two lists.
struct MeshCollider::Data {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

// Visits the triangles whose three indices all name a vertex and skips the others, so callers may
// index _vertices without checking.
template <class F>
void MeshCollider::ForEachTriangle(F&& visit) const {
    const int n = static_cast<int>(_vertices.size());
    // Written as i + 2 < size because size - 2 would wrap round for a list of fewer than two. One
    // or two indices left over at the end are ignored.
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const int a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        visit(a, b, c);
    }
}

int MeshCollider::triangleCount() const {
    int count = 0;
    ForEachTriangle([&](int, int, int) { ++count; });
    return count;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // A new mesh needs a new tree, which FitShape cannot give since it only sets scaling.
    ShapeKindChanged();
}

void MeshCollider::MakePlane(float sizeX, float sizeZ) {
    const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
    // The winding makes both triangles face +y for positive sizes: with sizes 2 and 4, Cross(b -
    // a, c - a) of the first is (0, 8, 0).
    SetMesh({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 3, 2, 0, 2, 1});
}

void MeshCollider::MakeBox(const Vector3& size) {
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> v;
    // Corners are numbered by the bits of i as in BoxCollider::AppendTriangles, and the index list
    // follows the same face order.
    for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    SetMesh(std::move(v), {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                           2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() {
    auto data = std::make_unique<Data>();
    ForEachTriangle([&](int a, int b, int c) {
        data->indices.insert(data->indices.end(), {a, b, c});
    });
    // Also true when indices are left over: with 8 indices and one bad triangle, 3 are kept and
    // the log says 1 of 2 triangles.
    if (data->indices.size() != _indices.size())
        Log::Error("MeshCollider on '" + gameObject().name + "': indices out of range or not in threes; " +
                   std::to_string(data->indices.size() / 3) + " of " + std::to_string(_indices.size() / 3) +
                   " triangles kept");
    if (data->indices.empty()) {
        _data.reset();
        return std::make_unique<btEmptyShape>();
    }
    for (const Vector3& v : _vertices) data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
    // The array keeps raw pointers into both lists, so they must be filled before this and not
    // grow afterwards. Moving the owning pointer into _data later leaves those addresses as they
    // are.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(_vertices.size()), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    // The wrapper carries the scale, so resizing leaves the tree untouched. It does not own the
    // tree, so _data has to live as long as the returned shape is in use.
    auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), btVector3(1, 1, 1));
    _data = std::move(data);
    return scaled;
}

void MeshCollider::FitShape(btCollisionShape& shape, const Vector3& absScale) const {
    // Passes over the empty shape that MakeShape returns when no triangle is valid.
    if (shape.getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
    const Vector3 s = Vector3::Max(absScale, Vector3(1e-4f, 1e-4f, 1e-4f));
    shape.setLocalScaling(detail::ToBt(s));
}

Vector3 MeshCollider::ClosestPointImpl(const Vector3& p) const {
    const Transform& t = transform();
    Vector3 best = t.position();
    float bestDistance = std::numeric_limits<float>::max();
    ForEachTriangle([&](int a, int b, int c) {
        // Corners are moved to world space first, because under uneven scale the nearest point in
        // local space need not be the nearest in the world.
        const Vector3 q = detail::ClosestOnTriangle(p, t.TransformPoint(_vertices[static_cast<size_t>(a)]),
                                                    t.TransformPoint(_vertices[static_cast<size_t>(b)]),
                                                    t.TransformPoint(_vertices[static_cast<size_t>(c)]));
        const float d = (q - p).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    });
    // With no valid triangle this is still the object's position.
    return best;
}

Bounds MeshCollider::BoundsImpl() const {
    const Transform& t = transform();
    bool any = false;
    Vector3 lo, hi;
    ForEachTriangle([&](int a, int b, int c) {
        for (int i : {a, b, c}) {
            const Vector3 w = t.TransformPoint(_vertices[static_cast<size_t>(i)]);
            // The first corner sets both limits. Starting from zero vectors would stretch the box
            // to the world origin. Vertices that no valid triangle uses do not count.
            lo = any ? Vector3::Min(lo, w) : w;
            hi = any ? Vector3::Max(hi, w) : w;
            any = true;
        }
    });
    if (!any) return {t.position(), {}};
    return Bounds::FromMinMax(lo, hi);
}

void MeshCollider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    const int base = static_cast<int>(vertices.size());
    // Unused vertices are appended too, so that base plus the original index still finds the right
    // one.
    for (const Vector3& v : _vertices) vertices.push_back(t.TransformPoint(v));
    ForEachTriangle([&](int a, int b, int c) { indices.insert(indices.end(), {base + a, base + b, base + c}); });
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Base<Collider>().Field("vertices", &MeshCollider::_vertices).Field("indices", &MeshCollider::_indices);
}

MN_REGISTER_TYPE(MeshCollider) { MeshCollider::Describe(type); }

}  // namespace mn
