#pragma once
#include <cstddef>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavBakeSettings.h"

namespace mn {

/// A baked navigation mesh in the backend's binary form, ready to be loaded by a world.
/// Move-only; owns its bytes.
class NavMeshData {
public:
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(NavMeshData&& other) noexcept;
    NavMeshData& operator=(NavMeshData&& other) noexcept;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    bool Empty() const { return _bytes == nullptr; }
    const unsigned char* bytes() const { return _bytes; }
    int size() const { return _size; }
    int polygonCount() const { return _polygons; }
    Vector3 boundsMin() const { return _min; }
    Vector3 boundsMax() const { return _max; }
    /// The settings it was baked with.
    const NavBakeSettings& settings() const { return _settings; }

    /// A copy of the bytes in the backend's allocator; the caller owns it (the backend frees it
    /// when the mesh that loads it goes).
    unsigned char* CloneBytes() const;

private:
    friend class NavMeshBuilder;
    unsigned char* _bytes = nullptr;
    int _size = 0;
    int _polygons = 0;
    Vector3 _min, _max;
    NavBakeSettings _settings;
};

/// Voxelises source geometry and builds a navigation mesh from it (one tile, so levels are
/// limited to about 65000 mesh vertices). Costs milliseconds to a second; called when a map is
/// built, never per frame.
class NavMeshBuilder {
public:
    /// Sources outside `settings.layerMask` are skipped. Fails (with the reason) on bad settings,
    /// on no geometry, or when nothing walkable remains.
    static Result<NavMeshData> Build(const NavBakeSettings& settings, const std::vector<NavSourceGeometry>& sources);
};

}  // namespace mn
