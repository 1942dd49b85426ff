#pragma once
// Internal to platform/physics: the Bullet objects behind a PhysicsWorld and the contact
// bookkeeping of one step.
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Ref.h"

namespace mn {

namespace detail {

/// Decides which pairs of collision objects the broadphase keeps: the collision matrix, never
/// two parts of one body, never two pieces of static scenery; triggers meet anything that
/// moves (kinematic bodies included), solid pairs need a simulated body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

enum class ContactKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

/// One contact event gathered during a step, delivered after it. Seen from side a.
struct ContactEvent {
    ContactEvent(ContactKind k, Collider* first, Collider* second) : kind(k), a(first), b(second) {}
    ContactKind kind;
    Ref<Collider> a, b;
    Vector3 relativeVelocity;  // a minus b
    int count = 0;
    std::array<ContactPoint, Collision::MAX_CONTACTS> points{};
};

/// A manifold that got its first point during the step, with both sides' velocities then.
struct StartedContact {
    btPersistentManifold* manifold;
    btVector3 v0, v1;
};

/// Two colliders overlapping with at least one a trigger; `a` has the lower object index.
struct TriggerPair {
    Collider* a;
    Collider* b;
    uint32_t step;             // last step that saw them overlap
    uint8_t enterPending = 0;  // bit 0: a has not had its enter yet; bit 1: b
};

/// The objects in the backend that a layer mask lets a query find, as they were when the
/// backend's objects and every object's layer were last as they are now.
struct LayerCandidates {
    /// Beyond this many, a query does not look at them one by one.
    static constexpr size_t MOST = 32;
    uint32_t mask = 0;
    uint64_t layerChanges = ~uint64_t(0);
    uint64_t backendVersion = ~uint64_t(0);
    bool many = false;
    std::vector<const btCollisionObject*> objects;
};

inline uint64_t PairKey(ObjectId a, ObjectId b) {
    const uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return (uint64_t(lo) << 32) | hi;
}

}  // namespace detail

struct PhysicsWorld::Backend {
    Backend();

    /// Room made at once for contact manifolds and pair algorithms; more come from the heap.
    /// The backend's own default (4096 each) lays out 4.5 MB that a level never fills.
    static constexpr int POOLED_MANIFOLDS = 1024;
    static constexpr int POOLED_ALGORITHMS = 1024;
    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = POOLED_MANIFOLDS;
        info.m_defaultMaxCollisionAlgorithmPoolSize = POOLED_ALGORITHMS;
        return info;
    }

    btDefaultCollisionConfiguration config{Pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;
    btEmptyShape emptyShape;

    // Queries reuse one sphere object.
    btSphereShape querySphere{1};
    btCollisionObject queryObject;

    // Contacts of the step.
    std::vector<detail::StartedContact> started;
    std::unordered_map<uint64_t, detail::TriggerPair> triggers;
    std::vector<detail::ContactEvent> events;
    std::vector<detail::ContactEvent> delivering;
    // The objects each recent query mask lets through (a few masks).
    std::vector<detail::LayerCandidates> candidates;
    // Results of a query before they are turned into colliders: object and child index.
    std::vector<std::pair<const btCollisionObject*, int>> found;
};

}  // namespace mn
