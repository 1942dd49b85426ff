#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"

#include <nlohmann/json_fwd.hpp>

namespace mn {

/// Triangle geometry in an object's local space. Triangles are clockwise seen from outside
/// (the world is left-handed), so Cross(b - a, c - a) points out of the surface.
struct Mesh {
    /// A run of indices drawn with one material.
    struct Submesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    /// Unique for the life of the process; backends key their buffers by it.
    uint64_t id = 0;
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;
    /// Drawn from both sides (no back-face culling).
    bool doubleSided = false;
    /// Radius of a sphere about the local origin that holds every vertex.
    float boundsRadius = 0;

    size_t triangleCount() const { return indices.size() / 3; }
    size_t TriangleCount(size_t submesh) const { return submeshes[submesh].indexCount / 3; }

    /// Gives the mesh its id, one submesh if it has none, and its bounds. Call once built.
    void Finish();
    /// Checks indices and normals; a message naming the first problem.
    Result<void> Validate() const;
};

/// The built-in shapes, in the sizes of a unit object: box 1 x 1 x 1, sphere of diameter 1,
/// capsule and cylinder of radius 0.5 and height 2 along y, plane 10 x 10 facing up, quad
/// 1 x 1 facing back (-z, towards a camera that looks forward). All centred on the origin.
enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

namespace primitives {
Mesh Build(PrimitiveKind kind);
}

/// Parses a static mesh file's JSON: {"vertices": [x, y, z, ...] or [[x, y, z], ...],
/// "indices": [...] or [[...], [...]] (one list per submesh), "normals": optional like
/// vertices (flat normals are made when absent), "doubleSided": optional}.
Result<Mesh> ParseMeshJson(const std::string& file, const nlohmann::json& j);

}  // namespace mn
