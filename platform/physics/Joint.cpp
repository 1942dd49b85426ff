/*
 * Stores a joint's settings and reports each change to the physics world while the joint is
 * registered; enabling registers it and disabling or destruction takes it out. No constraint is
 * built here.
 */
#include "platform/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

Joint::Joint() = default;

// The members are still alive in this body, so the world can take out the constraint before
// _constraint is freed.
Joint::~Joint() {
    if (_world) _world->RemoveJoint(*this);
}

Rigidbody* Joint::connectedBody() const { return _connectedBody.Get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    // True marks a change to what the joint is measured from, here the other body and in SetAnchor
    // the pivot. Limits and the collision flag go through Changed, which passes false.
    if (_world) _world->JointChanged(*this, true);
}

void Joint::SetAnchor(const Vector3& anchor) {
    _anchor = anchor;
    if (_world) _world->JointChanged(*this, true);
}

void Joint::SetSwingLimit(float degrees) {
    _swingLimit = degrees;
    Changed();
}

void Joint::SetTwistLimit(float degrees) {
    _twistLimit = degrees;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    Changed();
}

// New limits hold from the same rest pose.
void Joint::Changed() {
    if (_world) _world->JointChanged(*this, false);
}

void Joint::OnEnabled() {
    if (Scene* s = gameObject().scene()) s->Service<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisabled() {
    if (_world) _world->RemoveJoint(*this);
}

void Joint::Describe(TypeBuilder<Joint>& type) {
    type.Field("connectedBody", &Joint::_connectedBody)
        .Field("anchor", &Joint::_anchor)
        .Field("swingLimit", &Joint::_swingLimit)
        .Field("twistLimit", &Joint::_twistLimit)
        .Field("enableCollision", &Joint::_enableCollision);
}

MN_REGISTER_TYPE(Joint) { Joint::Describe(type); }

}  // namespace mn
