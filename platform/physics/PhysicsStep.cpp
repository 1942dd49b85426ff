// One fixed step: push what the game moved, step the backend once, write simulated bodies
// back, then hand out the contacts of the step.
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace mn {

using detail::FromBt;
using detail::Pose;
using detail::SameRotation;
using detail::ToBt;

namespace {
// The backend calls contact hooks through a global; this names the world being stepped.
thread_local PhysicsWorld::Backend* tStepping = nullptr;

btVector3 VelocityOf(const btCollisionObject* o) {
    if (const btRigidBody* b = btRigidBody::upcast(o)) return b->getLinearVelocity();
    const auto* tag = detail::TagOf(o);
    return tag && tag->owner ? ToBt(tag->owner->velocity()) : btVector3(0, 0, 0);
}

// Runs inside the backend's step: records the manifold and the velocities before the solver
// resolves the impact. No game code here.
void OnContactStarted(btPersistentManifold* const& m) {
    PhysicsWorld::Backend* bt = tStepping;
    if (!bt) return;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if ((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
    bt->started.push_back({m, VelocityOf(o0), VelocityOf(o1)});
}

int DepthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}
}  // namespace

void PhysicsWorld::SyncTransforms() {
    Flush();
    SortBodies();
    SyncBodies();
    SyncColliders();
    // Re-parented colliders may have found another body.
    Flush();
}

void PhysicsWorld::Step(float dt) {
    SyncTransforms();

    ++_step;
    _bt->started.clear();
    const ContactStartedCallback previous = gContactStartedCallback;
    gContactStartedCallback = &OnContactStarted;
    tStepping = _bt.get();
    // One step of exactly dt: no sub-steps, no interpolation.
    _bt->world.stepSimulation(dt, 0, dt);
    tStepping = nullptr;
    gContactStartedCallback = previous;

    WriteBack();
    GatherCollisions();
    GatherTriggers();
    Deliver();
}

void PhysicsWorld::SortBodies() {
    if (!_bodiesUnsorted) return;
    _bodiesUnsorted = false;
    // Parents are written back before their children, so a child's world placement is set
    // under its parent's new one.
    std::stable_sort(_bodies.begin(), _bodies.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
    for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->_slot = static_cast<int>(i);
}

void PhysicsWorld::PlaceBody(Rigidbody& b, const Vector3& pos, const Quaternion& rot) {
    const btTransform pose = Pose(pos + rot * b._offset, rot);
    btRigidBody& body = *b._body;
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous placement, from which the backend derives the
    // velocity it pushes with; a simulated one is teleported, and so is a body that has not
    // been through a step yet (placing a new object is not a move from where it was made).
    if (!b._isKinematic || !b._stepped) {
        body.setInterpolationWorldTransform(pose);
        body.activate();
    }
    if (b._inWorld && !body.isActive()) _bt->world.updateSingleAabb(&body);
}

void PhysicsWorld::SyncBodies() {
    for (Rigidbody* b : _bodies) {
        GameObject& o = b->gameObject();
        if (o.parent() != b->_parentSeen) {
            b->_parentSeen = o.parent();
            b->_depth = DepthOf(o);
            _bodiesUnsorted = true;
        }
        if (o.layer != b->_layerSeen && b->_inWorld) {
            RemoveFromBackend(*b);
            AddToBackend(*b);
        }
        const Transform& t = o.transform();
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        const Vector3 scale = t.lossyScale();
        const bool moved = !(pos == b->_posSeen) || !SameRotation(rot, b->_rotSeen);
        if (!(scale == b->_scaleSeen)) {
            // Re-centred where it stood first, so that a move in the same step still counts
            // as motion of a kinematic body.
            b->_scaleSeen = scale;
            FitMembers(*b, scale);
        }
        if (moved) {
            b->_posSeen = pos;
            b->_rotSeen = rot;
            PlaceBody(*b, pos, rot);
        }
        if (b->_hasMovePosition || b->_hasMoveRotation)
            PlaceBody(*b, b->_hasMovePosition ? b->_movePosition : b->_posSeen,
                      b->_hasMoveRotation ? b->_moveRotation : b->_rotSeen);
    }
}

void PhysicsWorld::SyncColliders() {
    for (Collider* c : _standalone) {
        GameObject& o = c->gameObject();
        if (o.parent() != c->_parentSeen) {
            c->_parentSeen = o.parent();
            MarkDirty(*c);
        }
        if (o.layer != c->_layerSeen) Readd(*c);
        btCollisionObject& object = *c->_object;
        const Transform& t = o.transform();
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        const Vector3 scale = t.lossyScale();
        bool changed = false;
        if (!(scale == c->_scaleSeen)) {
            c->_scaleSeen = scale;
            c->FitShape(*c->_shape, detail::Abs(scale));
            changed = true;
        }
        if (changed || !(pos == c->_posSeen) || !SameRotation(rot, c->_rotSeen)) {
            c->_posSeen = pos;
            c->_rotSeen = rot;
            object.setWorldTransform(Pose(t.TransformPoint(c->localCenter()), rot));
            changed = true;
        }
        // Followers sleep and wake with their body; scenery sleeps.
        const int state = c->_owner && c->_owner->_body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (object.getActivationState() != state) object.forceActivationState(state);
        if (changed && !object.isActive()) _bt->world.updateSingleAabb(&object);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : _bodies) {
        b->_stepped = true;
        btRigidBody& body = *b->_body;
        const bool moveRequested = b->_hasMovePosition || b->_hasMoveRotation;
        if (b->_isKinematic ? !moveRequested : !body.isActive()) continue;
        b->_hasMovePosition = b->_hasMoveRotation = false;
        const btTransform& pose = body.getWorldTransform();
        const Quaternion rot = FromBt(pose.getRotation());
        const Vector3 pos = FromBt(pose.getOrigin()) - rot * b->_offset;
        Transform& t = b->transform();
        t.SetPositionAndRotation(pos, rot);
        // Read back what the transform holds, so that the next sync sees no change.
        b->_posSeen = t.position();
        b->_rotSeen = t.rotation();
    }
}

}  // namespace mn
