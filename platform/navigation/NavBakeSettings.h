#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Layers.h"

namespace mn {

/// How a navigation mesh is baked: the agent it is made for and the voxel grid it is made on.
/// Lengths in world units, angles in degrees.
struct NavBakeSettings {
    /// Walkable area keeps this far from walls and edges.
    float agentRadius = 0.5f;
    /// Floor needs this much free height above it to be walkable.
    float agentHeight = 2.0f;
    /// Steps up to this height are walked over.
    float maxClimb = 0.4f;
    /// Surfaces steeper than this (0..89) are not walkable.
    float maxSlope = 45.0f;
    /// Horizontal voxel size; smaller follows walls more closely and costs more (a third to a
    /// half of the agent radius is usual).
    float cellSize = 0.2f;
    /// Vertical voxel size.
    float cellHeight = 0.2f;
    /// Walkable islands smaller than this area (square units) are dropped.
    float minRegionArea = 1.0f;
    /// Only sources on these layers are baked (bit n for layer n).
    uint32_t layerMask = Layers::ALL;

    /// Checks the values once, before a bake; the error names the bad field.
    Result<void> Validate() const;
};

/// One piece of world-space geometry given to the bake: a triangle list, an oriented box or a
/// rectangle ("plane"). Everything baked blocks; only upward faces flatter than the bake's slope
/// can be walked on, and none of a source marked not walkable.
struct NavSourceGeometry {
    enum class Kind { Triangles, Box, Plane };

    Kind kind = Kind::Box;
    /// Triangles: three corners per triangle, in world space. A triangle faces the side from which
    /// its corners run clockwise (Vector3::Cross(b - a, c - a) points out of its front).
    std::vector<Vector3> triangles;
    /// Box and plane: centre, rotation and half size. A plane lies in its local x-z plane, faces
    /// its local up axis and uses halfExtents.x and halfExtents.z.
    Vector3 center;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    Quaternion rotation = Quaternion::Identity();
    /// Layer of the object the geometry comes from, tested against NavBakeSettings::layerMask.
    int layer = 0;
    /// False for obstacles whose top must not become floor (it still blocks).
    bool walkable = true;

    static NavSourceGeometry Box(const Vector3& center, const Vector3& halfExtents,
                                 const Quaternion& rotation = Quaternion::Identity(), int layer = 0);
    static NavSourceGeometry Plane(const Vector3& center, float halfWidthX, float halfDepthZ,
                                   const Quaternion& rotation = Quaternion::Identity(), int layer = 0);
    static NavSourceGeometry Mesh(std::vector<Vector3> worldTriangles, int layer = 0);

    /// Appends this source's triangles (world space, three corners each) to `out`.
    void AppendTriangles(std::vector<Vector3>& out) const;
};

}  // namespace mn
