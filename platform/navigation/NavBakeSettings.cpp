/*
 * Checks bake settings and turns source shapes into world-space triangles. Validate stops at the
 * first broken rule and returns it as an Error, so a bake can refuse bad values before it sizes a
 * grid from them. The factories only fill in a NavSourceGeometry; corners are worked out in
 * AppendTriangles, where a box or plane goes through the shared shape helpers and a mesh is
 * copied.
 */
#include "platform/navigation/NavBakeSettings.h"

#include <cmath>
#include <string>

#include "platform/navigation/NavGeometry.h"

namespace mn {

namespace {
// The finite test turns away infinity, which would pass v > 0; NaN fails both.
bool Positive(float v) { return std::isfinite(v) && v > 0; }
Error Bad(const std::string& field, const std::string& rule) {
    return Error{"navigation bake settings: " + field + " " + rule};
}
}  // namespace

Result<void> NavBakeSettings::Validate() const {
    if (!Positive(agentRadius)) return Bad("agentRadius", "must be greater than 0");
    if (!Positive(agentHeight)) return Bad("agentHeight", "must be greater than 0");
    if (!std::isfinite(maxClimb) || maxClimb < 0) return Bad("maxClimb", "must be 0 or more");
    if (!std::isfinite(maxSlope) || maxSlope < 0 || maxSlope >= 90) return Bad("maxSlope", "must lie in 0..89");
    if (!Positive(cellSize)) return Bad("cellSize", "must be greater than 0");
    if (!Positive(cellHeight)) return Bad("cellHeight", "must be greater than 0");
    if (!std::isfinite(minRegionArea) || minRegionArea < 0) return Bad("minRegionArea", "must be 0 or more");
    // The voxel grid stores radii in 8 bits.
    if (agentRadius / cellSize >= 250) return Bad("agentRadius", "is too large for cellSize");
    // A height of 2.0 over cells of 0.2 gives 10 and passes; 0.5 gives 2.5 and is refused.
    if (agentHeight / cellHeight < 3) return Bad("agentHeight", "must be at least 3 cellHeight");
    return {};
}

NavSourceGeometry NavSourceGeometry::Box(const Vector3& c, const Vector3& half, const Quaternion& rot, int layer) {
    NavSourceGeometry g;
    g.kind = Kind::Box;
    g.center = c;
    g.halfExtents = half;
    g.rotation = rot;
    g.layer = layer;
    return g;
}

NavSourceGeometry NavSourceGeometry::Plane(const Vector3& c, float halfX, float halfZ, const Quaternion& rot,
                                           int layer) {
    NavSourceGeometry g;
    g.kind = Kind::Plane;
    g.center = c;
    g.halfExtents = {halfX, 0, halfZ};
    g.rotation = rot;
    g.layer = layer;
    return g;
}

NavSourceGeometry NavSourceGeometry::Mesh(std::vector<Vector3> worldTriangles, int layer) {
    NavSourceGeometry g;
    g.kind = Kind::Triangles;
    g.triangles = std::move(worldTriangles);
    g.layer = layer;
    return g;
}

void NavSourceGeometry::AppendTriangles(std::vector<Vector3>& out) const {
    switch (kind) {
        case Kind::Triangles: {
            const size_t whole = triangles.size() - triangles.size() % 3;  // a stray corner is ignored
            out.insert(out.end(), triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(whole));
            break;
        }
        case Kind::Box: {
            // Corners arrive as -1 or 1 on each axis and are scaled before they are rotated, so
            // the half sizes apply along the box's own axes: with (2, 1, 3), corner (1, -1, 1)
            // becomes (2, -1, 3), then turns and moves.
            auto toWorld = [&](const Vector3& local) { return center + rotation * Vector3::Scale(local, halfExtents); };
            nav::AppendBox(toWorld, out);
            break;
        }
        case Kind::Plane: {
            auto toWorld = [&](const Vector3& local) { return center + rotation * Vector3::Scale(local, halfExtents); };
            // The up axis is a direction, so it is rotated but not offset by the centre.
            nav::AppendPlane(toWorld, rotation * Vector3::Up(), out);
            break;
        }
    }
}

}  // namespace mn
