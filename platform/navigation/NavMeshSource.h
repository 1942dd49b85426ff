#pragma once
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/scene/Component.h"

namespace mn {

class Scene;

/// Marks a static object of a level as navigation ground or obstacle: a box or a rectangle in
/// the object's own axes, so the object's transform (scale included) places it. A box of size
/// (1, 1, 1) at centre (0, 0, 0) is the object's unit cube scaled by its transform.
class NavMeshSource : public Behaviour {
public:
    enum class Shape { Box = 0, Plane = 1 };

    Shape shape = Shape::Box;
    /// Full size in the object's local units; a plane uses x and z and faces the local up axis.
    Vector3 size{1.0f, 1.0f, 1.0f};
    /// Centre of the shape in the object's local space.
    Vector3 center;
    /// False for obstacles whose top must not become floor.
    bool walkable = true;

    /// The shape in world space now, as triangles, tagged with the object's layer.
    NavSourceGeometry Geometry() const;
    /// Geometry of every enabled source on an active object of the scene whose layer is in
    /// `layerMask` (objects being destroyed are left out).
    static std::vector<NavSourceGeometry> Collect(Scene& scene, uint32_t layerMask);
};

/// Put on a map's root: bakes the scene's navigation mesh from its NavMeshSources when the map
/// is created (its creation hook runs before any of the map's agents is enabled, so they all
/// find the new mesh). Call Bake() to bake again.
class NavMeshBakeSettings : public Behaviour {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.2f;
    float minRegionArea = 1.0f;
    /// Names of the layers that count as ground; empty for every layer.
    std::vector<std::string> groundLayers;
    /// Bake in the creation hook; false leaves it to a call of Bake().
    bool bakeOnCreate = true;

    void OnCreate() override;
    /// The settings, with the layer names turned into a mask (unknown names are logged).
    NavBakeSettings Settings() const;
    /// Bakes the scene now; a failure is logged as well as returned, and the old mesh stays.
    Result<void> Bake();
};

}  // namespace mn
