// Ray casts and sphere overlaps. They see every collider in the world, triggers included, and
// filter by the layer each object has at the time of the query.
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace mn {

using detail::FromBt;
using detail::ToBt;

namespace {
constexpr float MAX_RAY = 1e6f;

bool OnLayers(const btCollisionObject* o, uint32_t mask) {
    const auto* tag = detail::TagOf(o);
    if (!tag) return false;
    const Component* c = tag->collider ? static_cast<const Component*>(tag->collider)
                                       : static_cast<const Component*>(tag->owner);
    return c && (Layers::MaskOf(c->gameObject().layer) & mask) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t m) : ClosestRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return OnLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a body made of several colliders, the part hit.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    int childIndex = -1;
};

/// Whether the broadphase's walk along the ray from..to reaches this proxy's leaf: the same
/// ray set-up as the world's ray cast (unit direction, its inverse with a huge value for a
/// zero component, the length) and the tree's own test of a node. The leaf's ancestors
/// contain it, so a ray that meets the leaf meets them.
bool ReachesLeaf(const btVector3& from, const btVector3& to, const btDbvtProxy& proxy) {
    if (!proxy.leaf) return false;
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        signs[i] = inverse[i] < 0.0;
    }
    const btScalar lambdaMax = dir.dot(to - from);
    // One node of btDbvt::rayTestInternal, with the zero box of a ray.
    const btVector3 none(0, 0, 0);
    const btVector3 bounds[2] = {proxy.leaf->volume.Mins() - none, proxy.leaf->volume.Maxs() - none};
    btScalar tmin = 1.f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax);
}

/// Whether the segment from..to, starting well outside a box collider, passes well inside it:
/// the backend's convex cast of the ray surely finds that box then. Its cast stops within a
/// centimetre of a surface, and misses some rays that start within a few centimetres of a face
/// (seen up to 10 cm, never beyond 15 cm in millions of random rays); anything nearer than a
/// quarter of a metre, or grazing, is left to that cast.
bool SurelyThroughBox(const btVector3& from, const btVector3& to, const btCollisionObject& o) {
    constexpr btScalar INSIDE = 0.01f, OUTSIDE = 0.25f, BEFORE_END = 0.99f;
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform& pose = o.getWorldTransform();
    const btVector3 start = pose.invXform(from);
    const btVector3 end = pose.invXform(to);
    const btVector3 along = end - start;
    bool outside = false;
    btScalar enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        outside = outside || btFabs(start[i]) > half[i] + OUTSIDE;
        const btScalar h = half[i] - INSIDE;
        if (h <= 0) return false;
        if (btFabs(along[i]) < btScalar(1e-6)) {
            if (btFabs(start[i]) >= h) return false;
            continue;
        }
        btScalar t0 = (-h - start[i]) / along[i], t1 = (h - start[i]) / along[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return outside && enter < leave && enter <= BEFORE_END;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* q, uint32_t m, std::vector<std::pair<const btCollisionObject*, int>>& out)
        : query(q), mask(m), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != query && OnLayers(o, mask);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (w0->getCollisionObject() == query) found.emplace_back(w1->getCollisionObject(), index1);
        else found.emplace_back(w0->getCollisionObject(), index0);
        return 0;
    }
    const btCollisionObject* query;
    uint32_t mask;
    std::vector<std::pair<const btCollisionObject*, int>>& found;
};

// The stretch of space a ray covers; false for a ray with no direction or no reach.
bool RaySegment(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from, btVector3& to,
                float& distance) {
    const float length = direction.Magnitude();
    if (length < 1e-6f || !(maxDistance > 0)) return false;
    distance = std::min(maxDistance, MAX_RAY);
    from = ToBt(origin);
    to = ToBt(origin + direction / length * distance);
    return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask) {
    Flush();
    btVector3 from, to;
    float distance;
    if (!RaySegment(origin, direction, maxDistance, from, to, distance)) return false;
    RayCallback cb(from, to, layerMask);
    _bt->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = ColliderOf(cb.m_collisionObject, cb.childIndex);
    if (!c) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * distance;
    hit.collider = c;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RayMemory& memory) {
    Flush();
    btVector3 from, to;
    float distance;
    if (!RaySegment(origin, direction, maxDistance, from, to, distance)) return false;
    // The collider met last, alone, tested as the whole-world cast tests each object: its
    // broadphase box against the ray (the broadphase's own test), then its shape. If it is
    // hit, the whole-world cast has a hit too.
    const btCollisionObject* last = nullptr;
    if (const Collider* c = memory.lastHit.Get(); c && c->_world == this && !c->_dirty) {
        last = c->_object ? c->_object.get()
               : c->_memberOf && c->_memberOf->_inWorld ? c->_memberOf->_body.get()
                                                        : nullptr;
        if (last && (!last->getBroadphaseHandle() || !OnLayers(last, layerMask))) last = nullptr;
    }
    if (last && ReachesLeaf(from, to, *static_cast<const btDbvtProxy*>(last->getBroadphaseHandle()))) {
        if (SurelyThroughBox(from, to, *last) && ColliderOf(last, -1)) return true;
        btTransform fromPose, toPose;
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        RayCallback cb(from, to, layerMask);
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(last),
                                        last->getCollisionShape(), last->getWorldTransform(), cb);
        if (cb.hasHit() && ColliderOf(cb.m_collisionObject, cb.childIndex)) return true;
    }
    RayCallback cb(from, to, layerMask);
    _bt->world.rayTest(from, to, cb);
    Collider* c = cb.hasHit() ? ColliderOf(cb.m_collisionObject, cb.childIndex) : nullptr;
    memory.lastHit = c;
    return c != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    Overlap(centre, radius, layerMask, [&](Collider* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& centre, float radius, Collider** buffer, int capacity,
                                        uint32_t layerMask) {
    if (!buffer || capacity <= 0) return 0;
    int count = 0;
    Overlap(centre, radius, layerMask, [&](Collider* c) {
        buffer[count++] = c;
        return count < capacity;
    });
    return count;
}

template <class Sink>
void PhysicsWorld::Overlap(const Vector3& centre, float radius, uint32_t layerMask, Sink&& sink) {
    Flush();
    if (!(radius >= 0)) return;
    _bt->querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    _bt->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    auto& found = _bt->found;
    found.clear();
    if (NoneOnLayersNear(layerMask)) return;
    OverlapCallback cb(&_bt->queryObject, layerMask, found);
    _bt->world.contactTest(&_bt->queryObject, cb);
    // Each collider once, in the order the backend met them.
    const uint32_t stamp = ++_queryStamp;
    for (const auto& [object, index] : found) {
        Collider* c = ColliderOf(object, index);
        if (!c || c->_queryStamp == stamp) continue;
        c->_queryStamp = stamp;
        if (!sink(c)) break;
    }
    found.clear();
}

bool PhysicsWorld::NoneOnLayersNear(uint32_t layerMask) {
    auto& cache = _bt->candidates;
    auto entry = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.mask == layerMask; });
    if (entry == cache.end()) {
        if (cache.size() >= 4) cache.erase(cache.begin());
        cache.emplace_back().mask = layerMask;
        entry = cache.end() - 1;
    }
    if (entry->layerChanges != LayerNumber::changes() || entry->backendVersion != _backendVersion) {
        entry->layerChanges = LayerNumber::changes();
        entry->backendVersion = _backendVersion;
        entry->many = false;
        entry->objects.clear();
        const btCollisionObjectArray& all = _bt->world.getCollisionObjectArray();
        for (int i = 0; i < all.size() && !entry->many; ++i) {
            if (!OnLayers(all[i], layerMask)) continue;
            if (entry->objects.size() == detail::LayerCandidates::MOST) entry->many = true;
            else entry->objects.push_back(all[i]);
        }
    }
    if (entry->many) return false;
    // The backend's query walks its tree with the sphere's box and asks the layers of every
    // object whose box meets it; with none of those objects near (a millimetre to spare) it
    // would find nothing.
    btVector3 low, high;
    _bt->queryObject.getCollisionShape()->getAabb(_bt->queryObject.getWorldTransform(), low, high);
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low - slack, high + slack);
    for (const btCollisionObject* o : entry->objects) {
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf || Intersect(proxy->leaf->volume, bounds)) return false;
    }
    return true;
}

}  // namespace mn
