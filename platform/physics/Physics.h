#pragma once
// Queries on the current scene's physics world, for game code that has no world at hand.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Layers.h"

namespace mn {

/// Shortcuts to PhysicsWorld::Current(). Without a current scene nothing is hit.
class Physics {
public:
    /// See PhysicsWorld::Raycast: the first collider along the ray, triggers included.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = Layers::ALL);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        uint32_t layerMask = Layers::ALL);
    /// See PhysicsWorld::Raycast with a memory: the same answer, faster for a ray cast again.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                        RayMemory& memory);
    /// Every collider touching the sphere, each once, triggers included.
    static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask = Layers::ALL);
    /// Same into `buffer`, at most `capacity`; returns the count written.
    static int OverlapSphereNonAlloc(const Vector3& centre, float radius, Collider** buffer, int capacity,
                                     uint32_t layerMask = Layers::ALL);
    /// Makes two layers pass through each other (or collide again) in the current scene.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
};

}  // namespace mn
