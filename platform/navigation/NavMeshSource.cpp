/*
 * Turns the level's marked shapes into world-space triangles and starts the bake that uses them.
 * OnCreate or a direct call enters Bake, which builds a settings object from the component's
 * fields and hands it to the scene's NavigationWorld. That calls back into Collect, which takes
 * the geometry of the sources that pass its filters. Transforms and fields are read at bake time,
 * so moving a source later changes the mesh only at the next bake.
 */
#include "platform/navigation/NavMeshSource.h"

#include "platform/base/Log.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(NavMeshSource) {
    type.Base<Behaviour>()
        .Field("shape", &NavMeshSource::shape)
        .Field("size", &NavMeshSource::size)
        .Field("center", &NavMeshSource::center)
        .Field("walkable", &NavMeshSource::walkable);
}

MN_REGISTER_TYPE(NavMeshBakeSettings) {
    type.Base<Behaviour>()
        .Field("agentRadius", &NavMeshBakeSettings::agentRadius)
        .Field("agentHeight", &NavMeshBakeSettings::agentHeight)
        .Field("maxClimb", &NavMeshBakeSettings::maxClimb)
        .Field("maxSlope", &NavMeshBakeSettings::maxSlope)
        .Field("cellSize", &NavMeshBakeSettings::cellSize)
        .Field("cellHeight", &NavMeshBakeSettings::cellHeight)
        .Field("minRegionArea", &NavMeshBakeSettings::minRegionArea)
        .Field("groundLayers", &NavMeshBakeSettings::groundLayers)
        .Field("bakeOnCreate", &NavMeshBakeSettings::bakeOnCreate)
        .Operation("Bake", &NavMeshBakeSettings::Bake);
}

// ---- NavMeshSource ---------------------------------------------------------------------------

NavSourceGeometry NavMeshSource::Geometry() const {
    const Matrix4x4& toWorld = transform().localToWorldMatrix();
    // The corner helper scales unit coordinates by half the size: size (2, 1, 4) gives half (1,
    // 0.5, 2), so unit corner (1, 1, 1) lands at center + (1, 0.5, 2) before the matrix is
    // applied.
    const Vector3 half = size * 0.5f;
    // Through the whole matrix, so rotated, scaled and even sheared objects come out right.
    auto corner = [&](const Vector3& unit) { return toWorld.MultiplyPoint3x4(center + Vector3::Scale(unit, half)); };
    std::vector<Vector3> triangles;
    if (shape == Shape::Plane) {
        // The up axis goes through as a direction, so the object's position does not leak into it.
        nav::AppendPlane(corner, toWorld.MultiplyVector(Vector3::Up()), triangles);
    } else {
        nav::AppendBox(corner, triangles);
    }
    NavSourceGeometry g = NavSourceGeometry::Mesh(std::move(triangles), gameObject().layer);
    g.walkable = walkable;
    return g;
}

std::vector<NavSourceGeometry> NavMeshSource::Collect(Scene& scene, uint32_t layerMask) {
    std::vector<NavSourceGeometry> out;
    for (NavMeshSource* source : scene.FindComponents<NavMeshSource>(false)) {
        const GameObject& o = source->gameObject();
        if (!source->IsActiveAndEnabled() || source->IsDestroyRequested()) continue;
        // Tested before Geometry() so that a source off the mask costs no triangles.
        if ((Layers::MaskOf(o.layer) & layerMask) == 0) continue;
        out.push_back(source->Geometry());
    }
    return out;
}

// ---- NavMeshBakeSettings ---------------------------------------------------------------------

void NavMeshBakeSettings::OnCreate() {
    if (bakeOnCreate) Bake();
}

NavBakeSettings NavMeshBakeSettings::Settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    // An empty list keeps the default mask. Otherwise the mask starts at 0, so if every name is
    // unknown it stays 0 and Collect returns nothing.
    if (!groundLayers.empty()) {
        s.layerMask = 0;
        for (const std::string& name : groundLayers) {
            const int layer = Layers::FromName(name);
            if (layer < 0) Log::Warning("NavMeshBakeSettings on '" + gameObject().name + "': no layer named '" + name + "'");
            else s.layerMask |= Layers::MaskOf(layer);
        }
    }
    return s;
}

Result<void> NavMeshBakeSettings::Bake() {
    Scene* scene = gameObject().scene();
    if (!scene) return Error{"navigation: a template object cannot bake"};
    // Settings() is evaluated on each call, so edited fields and layer names take effect at the
    // next bake.
    Result<void> r = scene->Service<NavigationWorld>().BakeFromScene(*scene, Settings());
    if (!r) Log::Error("NavMeshBakeSettings on '" + gameObject().name + "': " + r.ErrorMessage());
    return r;
}

}  // namespace mn
