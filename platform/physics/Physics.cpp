/*
 * Forwards static calls to whatever world PhysicsWorld::Current() returns at that moment, so no
 * state is kept here between calls. Without a world, a query returns false, an empty vector or 0
 * and leaves the caller's hit, memory or buffer untouched, so the result must be checked before
 * those are read.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace mn {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      RayMemory& memory) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, memory);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(centre, radius, layerMask) : std::vector<Collider*>{};
}

int Physics::OverlapSphereNonAlloc(const Vector3& centre, float radius, Collider** buffer, int capacity,
                                   uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphereNonAlloc(centre, radius, buffer, capacity, layerMask) : 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world's setter takes whether the layers collide, hence the inversion: ignore = true
    // passes false. Without a current world the request is dropped, not kept for later.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetLayerCollision(a, b, !ignore);
}

}  // namespace mn
