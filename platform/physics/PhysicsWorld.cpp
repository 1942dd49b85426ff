// The physics world: membership of bodies and colliders, and how colliders bind to bodies.
// Joining is settled lazily (before a step or a query), so a tree of objects that activates
// at once is bound once; leaving takes effect at once, since the leaver is about to go.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/Rigidbody.h"

namespace mn {

using detail::FromBt;
using detail::Pose;
using detail::ToBt;

namespace {
int GroupOf(int layer) { return static_cast<int>(Layers::MaskOf(layer)); }

int DepthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}
}  // namespace

bool detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const auto* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const auto* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // Parts of one body never meet each other.
    if (a->owner && a->owner == b->owner) return false;
    // Triggers meet anything that moves, kinematic bodies included.
    if (a->trigger || b->trigger) return a->owner || b->owner;
    // Solid contacts need a simulated body on one side.
    return (a->owner && !a->owner->isKinematic()) || (b->owner && !b->owner->isKinematic());
}

PhysicsWorld::Backend::Backend() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only moving objects get their bounds refreshed each step; moved scenery is refreshed
    // by the sync that moves it.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    queryObject.setCollisionShape(&querySphere);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene), _bt(std::make_unique<Backend>()) {
    scene.AddStageHook(FrameStage::PhysicsStep, [this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every object is gone first; let any component still registered go quietly,
    // joints before the bodies they hold.
    while (!_joints.empty()) RemoveJoint(*_joints.back());
    while (!_colliders.empty()) RemoveCollider(*_colliders.back(), false);
    while (!_bodies.empty()) RemoveBody(*_bodies.back());
}

PhysicsWorld* PhysicsWorld::Current() {
    Scene* s = Scene::Current();
    return s ? &s->Service<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (Rigidbody* b : _bodies) b->ApplySettings();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (_matrix.Get(a, b) == collide) return;
    _matrix.Set(a, b, collide);
    _filterDirty = true;
}

void PhysicsWorld::SetCollisionMatrix(const CollisionMatrix& matrix) {
    if (_matrix == matrix) return;
    _matrix = matrix;
    _filterDirty = true;
}

Result<void> PhysicsWorld::LoadLayerCollision(const nlohmann::json& j, const std::string& source) {
    auto m = CollisionMatrix::FromJson(j, source);
    if (!m) return m.GetError();
    SetCollisionMatrix(*m);
    return {};
}

// ---- membership --------------------------------------------------------------------------

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c._dirty) return;
    c._dirty = true;
    _dirtyColliders.push_back(&c);
}

void PhysicsWorld::Queue(Rigidbody& b) {
    if (b._queued) return;
    b._queued = true;
    _dirtyBodies.push_back(&b);
}

void PhysicsWorld::AddCollider(Collider& c) {
    MN_ASSERT(c._world == nullptr, "collider registered twice");
    c._world = this;
    c._slot = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._scaleSeen = c.transform().lossyScale();
    c._shape = c.MakeShape();
    c.FitShape(*c._shape, detail::Abs(c._scaleSeen));
    if (c._isTrigger) ++_triggerCount;
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool raiseExits) {
    if (c._world != this) return;
    // The pairs it was in are taken out first; their exits go out once it has left, because
    // the receivers may do anything, this collider's destruction included.
    auto pairs = TakeTriggerPairs(c);
    Unbind(c);
    if (c._dirty) {
        std::erase(_dirtyColliders, &c);
        c._dirty = false;
    }
    Collider* last = _colliders.back();
    _colliders[static_cast<size_t>(c._slot)] = last;
    last->_slot = c._slot;
    _colliders.pop_back();
    c._slot = -1;
    if (c._isTrigger) --_triggerCount;
    c._shape.reset();
    c._world = nullptr;
    if (raiseExits) DeliverRemovalExits(pairs);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    MN_ASSERT(b._world == nullptr, "body registered twice");
    b._world = this;
    b._slot = static_cast<int>(_bodies.size());
    _bodies.push_back(&b);
    _bodiesUnsorted = true;
    b._depth = DepthOf(b.gameObject());
    b._parentSeen = b.gameObject().parent();

    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, &_bt->emptyShape, btVector3(0, 0, 0));
    b._body = std::make_unique<btRigidBody>(info);
    b._tag = {nullptr, &b, false};
    b._body->setUserPointer(&b._tag);
    b._offset = {};
    b._stepped = false;
    b._scaleSeen = b.transform().lossyScale();
    b._posSeen = b.transform().position();
    b._rotSeen = b.transform().rotation();
    const btTransform pose = Pose(b._posSeen, b._rotSeen);
    b._body->setWorldTransform(pose);
    b._body->setInterpolationWorldTransform(pose);
    b.ApplySettings();
    if (!b._isKinematic) {
        b.SetVelocity(b._velocity);
        b.SetAngularVelocity(b._angularVelocity);
    }
    b._rebindBelow = true;
    b._shapeDirty = true;
    Queue(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b._world != this) return;
    DropJointsOf(b);
    if (!b._isKinematic) {
        b._velocity = FromBt(b._body->getLinearVelocity());
        b._angularVelocity = FromBt(b._body->getAngularVelocity());
    }
    if (b._inWorld) RemoveFromBackend(b);
    // Its colliders stay, as scenery or as parts of a body further up, once rebound.
    for (Collider* m : b._members) {
        m->_memberOf = nullptr;
        m->_childIndex = -1;
        m->_owner = nullptr;
        MarkDirty(*m);
    }
    b._members.clear();
    for (Collider* c : _standalone)
        if (c->_owner == &b) {
            c->_owner = nullptr;
            c->_tag.owner = nullptr;
            ++_backendVersion;
            MarkDirty(*c);
        }
    b._body.reset();
    b._compound.reset();
    b._hasMovePosition = b._hasMoveRotation = false;

    Rigidbody* last = _bodies.back();
    _bodies[static_cast<size_t>(b._slot)] = last;
    last->_slot = b._slot;
    _bodies.pop_back();
    b._slot = -1;
    _bodiesUnsorted = true;
    if (b._queued) {
        std::erase(_dirtyBodies, &b);
        b._queued = false;
    }
    b._world = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c, bool kindChanged) {
    if (c._world != this) return;
    if (kindChanged) {
        Unbind(c);
        c._shape = c.MakeShape();
        c.FitShape(*c._shape, detail::Abs(c._scaleSeen));
        MarkDirty(c);
        return;
    }
    c.FitShape(*c._shape, detail::Abs(c._scaleSeen));
    if (Rigidbody* b = c._memberOf) {
        FitMembers(*b, b->_scaleSeen);
    } else if (c._object) {
        const Transform& t = c.transform();
        c._object->setWorldTransform(Pose(t.TransformPoint(c.localCenter()), t.rotation()));
        _bt->world.updateSingleAabb(c._object.get());
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& b, bool needsReadd) {
    if (b._world != this) return;
    b.ApplySettings();
    if (!needsReadd) return;
    // Kinematic and simulated bodies sit in different lists of the backend and meet different
    // pairs: add the body and everything that follows it again.
    if (b._inWorld) {
        RemoveFromBackend(b);
        AddToBackend(b);
    }
    for (Collider* c : _standalone)
        if (c->_owner == &b) Readd(*c);
}

// ---- binding -----------------------------------------------------------------------------

Rigidbody* PhysicsWorld::RegisteredBodyOn(const GameObject& o) const {
    for (const auto& comp : o.components())
        if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->_world == this) return b;
    return nullptr;
}

Rigidbody* PhysicsWorld::NearestBodyFrom(const GameObject* o) const {
    for (; o; o = o->parent())
        if (Rigidbody* b = RegisteredBodyOn(*o)) return b;
    return nullptr;
}

void PhysicsWorld::Flush() {
    if (_filterDirty) {
        _filterDirty = false;
        for (Rigidbody* b : _bodies)
            if (b->_inWorld) {
                RemoveFromBackend(*b);
                AddToBackend(*b);
            }
        for (Collider* c : _standalone) Readd(*c);
    }
    if (_dirtyBodies.empty() && _dirtyColliders.empty()) {
        SettleJoints();
        return;
    }

    // A new body takes over the colliders on its object and becomes the owner of those below.
    for (size_t i = 0; i < _dirtyBodies.size(); ++i) {
        Rigidbody& b = *_dirtyBodies[i];
        if (!b._rebindBelow) continue;
        b._rebindBelow = false;
        b.gameObject().VisitDepthFirst(
            [&](GameObject& o) {
                for (const auto& comp : o.components())
                    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->_world == this) MarkDirty(*c);
            },
            false);
    }
    for (size_t i = 0; i < _dirtyColliders.size(); ++i) {
        Collider& c = *_dirtyColliders[i];
        c._dirty = false;
        Bind(c);
    }
    _dirtyColliders.clear();
    for (size_t i = 0; i < _dirtyBodies.size(); ++i) {
        Rigidbody& b = *_dirtyBodies[i];
        b._queued = false;
        if (b._shapeDirty) RebuildBodyShape(b);
        if (!b._inWorld) AddToBackend(b);
    }
    _dirtyBodies.clear();
    SettleJoints();
}

void PhysicsWorld::Bind(Collider& c) {
    GameObject& o = c.gameObject();
    Rigidbody* own = RegisteredBodyOn(o);
    Rigidbody* member = own && !c._isTrigger && c.CanJoinBody() ? own : nullptr;
    Rigidbody* owner = own ? own : NearestBodyFrom(o.parent());
    c._parentSeen = o.parent();
    if (member) {
        if (c._memberOf == member) return;
        Unbind(c);
        c._memberOf = member;
        c._owner = member;
        member->_members.push_back(&c);
        member->_shapeDirty = true;
        Queue(*member);
        return;
    }
    if (c._object && c._owner == owner && c._tag.trigger == c._isTrigger) return;
    Unbind(c);
    MakeStandalone(c, owner);
}

void PhysicsWorld::Unbind(Collider& c) {
    if (Rigidbody* b = c._memberOf) {
        std::erase(b->_members, &c);
        c._memberOf = nullptr;
        c._childIndex = -1;
        // The body's shape holds this collider's shape: rebuild it now.
        RebuildBodyShape(*b);
    }
    if (c._object) DropStandalone(c);
    c._owner = nullptr;
}

void PhysicsWorld::MakeStandalone(Collider& c, Rigidbody* owner) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    c._tag = {&c, owner, c._isTrigger};
    object->setUserPointer(&c._tag);
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    const Transform& t = c.transform();
    c._posSeen = t.position();
    c._rotSeen = t.rotation();
    object->setWorldTransform(Pose(t.TransformPoint(c.localCenter()), c._rotSeen));
    // Scenery sleeps (like static bodies); followers wake and sleep with their body.
    const bool awake = owner && owner->_body->isActive();
    object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    c._layerSeen = c.gameObject().layer;
    _bt->world.addCollisionObject(object.get(), GroupOf(c._layerSeen), static_cast<int>(_matrix.MaskOf(c._layerSeen)));
    ++_backendVersion;
    c._object = std::move(object);
    c._owner = owner;
    c._standaloneSlot = static_cast<int>(_standalone.size());
    _standalone.push_back(&c);
}

void PhysicsWorld::DropStandalone(Collider& c) {
    _bt->world.removeCollisionObject(c._object.get());
    ++_backendVersion;
    c._object.reset();
    Collider* last = _standalone.back();
    _standalone[static_cast<size_t>(c._standaloneSlot)] = last;
    last->_standaloneSlot = c._standaloneSlot;
    _standalone.pop_back();
    c._standaloneSlot = -1;
}

void PhysicsWorld::Readd(Collider& c) {
    if (!c._object) return;
    c._layerSeen = c.gameObject().layer;
    _bt->world.removeCollisionObject(c._object.get());
    _bt->world.addCollisionObject(c._object.get(), GroupOf(c._layerSeen), static_cast<int>(_matrix.MaskOf(c._layerSeen)));
    ++_backendVersion;
}

void PhysicsWorld::AddToBackend(Rigidbody& b) {
    b._layerSeen = b.gameObject().layer;
    _bt->world.addRigidBody(b._body.get(), GroupOf(b._layerSeen), static_cast<int>(_matrix.MaskOf(b._layerSeen)));
    ++_backendVersion;
    b._inWorld = true;
    if (!_joints.empty()) _jointsDirty = true;
}

void PhysicsWorld::RemoveFromBackend(Rigidbody& b) {
    _bt->world.removeRigidBody(b._body.get());
    ++_backendVersion;
    b._inWorld = false;
}

void PhysicsWorld::RebuildBodyShape(Rigidbody& b) {
    const bool wasIn = b._inWorld;
    if (wasIn) RemoveFromBackend(b);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &_bt->emptyShape;
    if (b._members.size() == 1) {
        shape = b._members[0]->_shape.get();
        b._members[0]->_childIndex = 0;
    } else if (b._members.size() > 1) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b._members.size()));
        for (size_t i = 0; i < b._members.size(); ++i) {
            Collider* m = b._members[i];
            m->_childIndex = static_cast<int>(i);
            compound->addChildShape(Pose(Vector3::Scale(m->localCenter(), b._scaleSeen), Quaternion::Identity()),
                                    m->_shape.get());
        }
        shape = compound.get();
    }
    b._body->setCollisionShape(shape);
    b._compound = std::move(compound);
    b._shapeDirty = false;
    // Members are sized for their own last scale; bring them all to the body's.
    FitMembers(b, b._scaleSeen);
    if (wasIn) AddToBackend(b);
}

void PhysicsWorld::FitMembers(Rigidbody& b, const Vector3& scale) {
    const Vector3 absScale = detail::Abs(scale);
    const Vector3 oldOffset = b._offset;
    // A kinematic body's velocity is read from where its centre stood at the last step (`from`)
    // to where it stands now; the two differ only if it has been moved since.
    btTransform from = b._body->getInterpolationWorldTransform();
    const bool movedSinceStep = !(from == b._body->getWorldTransform());
    for (size_t i = 0; i < b._members.size(); ++i) {
        Collider* m = b._members[i];
        if (!(m->_scaleSeen == scale)) {
            m->_scaleSeen = scale;
            m->FitShape(*m->_shape, absScale);
        }
        if (b._compound)
            b._compound->updateChildTransform(static_cast<int>(i),
                                              Pose(Vector3::Scale(m->localCenter(), scale), Quaternion::Identity()),
                                              false);
    }
    if (b._compound) b._compound->recalculateLocalAabb();
    b._offset = b._members.size() == 1 ? Vector3::Scale(b._members[0]->localCenter(), scale) : Vector3();
    b.ApplySettings();
    PlaceBody(b, b._posSeen, b._rotSeen);
    // Re-fitting moves the body's centre on its object, not the object: a kinematic body must
    // not read it as motion (it would push with that speed, or fly off when made simulated).
    // A move made since the last step is still motion, so the earlier placement is re-centred
    // by the same shift rather than dropped.
    if (movedSinceStep && b._isKinematic) {
        from.setOrigin(from.getOrigin() + from.getBasis() * ToBt(b._offset - oldOffset));
        b._body->setInterpolationWorldTransform(from);
    } else {
        b._body->setInterpolationWorldTransform(b._body->getWorldTransform());
    }
    if (b._inWorld) _bt->world.updateSingleAabb(b._body.get());
    // The centre moved on the object: the joints' pivots in the body move with it.
    RefitJoints(b);
}

}  // namespace mn
