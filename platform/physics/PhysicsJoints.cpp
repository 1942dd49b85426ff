// Joints in the physics world. A joint's constraint exists only while both of its bodies are
// in the backend: it is built when the second arrives (whichever it is), and dropped before
// either leaves, so the backend never holds a constraint on a body that is gone.
//
// Frames: a body's backend frame is its object's placement without scale, moved by `_offset`
// (the shape's centre on the object, in the object's turned frame). A point given in an
// object's own space sits at Scale(point, scale) - offset in its body. The rest pose is kept
// relative to the objects, so that a rebuilt or rescaled shape moves the pivots with it.
#include <algorithm>
#include <string>

#include "platform/base/Assert.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace mn {

using detail::Pose;
using detail::ToBt;

namespace {
constexpr int JOINT_ITERATIONS = 20;

float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

// Degrees to the backend's span; no limit is a span of half a turn, which no swing or twist
// passes (a span of 0 would lock the joint instead).
btScalar SpanOf(float degrees) {
    const float d = Mathf::Clamp(degrees, 0.0f, 180.0f);
    return d > 0 ? d * Mathf::Deg2Rad : SIMD_PI;
}

void Warn(Joint& j, const std::string& what) {
    Log::Warning("Joint on '" + j.gameObject().name + "': " + what + "; it holds nothing");
}
}  // namespace

size_t PhysicsWorld::jointCount() const {
    return static_cast<size_t>(std::count_if(_joints.begin(), _joints.end(), [](const Joint* j) { return j->IsConnected(); }));
}

void PhysicsWorld::AddJoint(Joint& j) {
    MN_ASSERT(j._world == nullptr, "joint registered twice");
    j._world = this;
    j._slot = static_cast<int>(_joints.size());
    j._posed = false;
    _joints.push_back(&j);
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j._world != this) return;
    DropConstraint(j);
    Joint* last = _joints.back();
    _joints[static_cast<size_t>(j._slot)] = last;
    last->_slot = j._slot;
    _joints.pop_back();
    j._slot = -1;
    j._posed = false;
    j._world = nullptr;
}

void PhysicsWorld::JointChanged(Joint& j, bool repose) {
    if (j._world != this) return;
    DropConstraint(j);
    if (repose) j._posed = false;
    _jointsDirty = true;
}

void PhysicsWorld::SettleJoints() {
    if (!_jointsDirty) return;
    _jointsDirty = false;
    for (Joint* j : _joints)
        if (!j->_constraint) BuildJoint(*j);
}

void PhysicsWorld::DropJointsOf(Rigidbody& b) {
    for (Joint* j : _joints)
        if (j->_body == &b || j->_other == &b) {
            DropConstraint(*j);
            // Back in the world, the bodies may stand anywhere: the pose is taken again.
            j->_posed = false;
            _jointsDirty = true;
        }
}

void PhysicsWorld::DropConstraint(Joint& j) {
    if (!j._constraint) return;
    _bt->world.removeConstraint(j._constraint.get());
    j._constraint.reset();
    // A body that hung at rest from the joint may be asleep: it has to fall now.
    for (Rigidbody* b : {j._body, j._other})
        if (b->_body) b->_body->activate(true);
    j._body = j._other = nullptr;
}

void PhysicsWorld::TakeRestPose(Joint& j, const Rigidbody& a, const Rigidbody& b) {
    // Placements from the transforms: they are what the game set, even if not yet synced.
    const Transform& ta = a.transform();
    const Transform& tb = b.transform();
    const Quaternion rotA = ta.rotation();
    const Quaternion rotB = tb.rotation();
    const Vector3 pivot = Vector3::Scale(j._anchor, a._scaleSeen);
    // The twist axis runs from the pivot to the body's centre (down the arm); a pivot at the
    // centre has no such line and takes the object's down.
    Vector3 axis = a._offset - pivot;
    if (axis.SqrMagnitude() < 1e-10f) axis = Vector3::Down();
    j._axisInBody = Quaternion::FromToRotation(Vector3::Right(), axis);
    const Vector3 world = ta.position() + rotA * pivot;
    const Vector3 inB = Quaternion::Inverse(rotB) * (world - tb.position());
    const Vector3 scaleB = b._scaleSeen;
    j._anchorInOther = {SafeDivide(inB.x, scaleB.x), SafeDivide(inB.y, scaleB.y), SafeDivide(inB.z, scaleB.z)};
    j._axisInOther = (Quaternion::Inverse(rotB) * rotA * j._axisInBody).Normalized();
    j._posed = true;
}

namespace {
// The joint's frame in a body's backend frame, from a point in the object's own space and the
// frame's turn in the object's rotation.
btTransform FrameIn(const Vector3& point, const Quaternion& axis, const Vector3& offset, const Vector3& scale) {
    return Pose(Vector3::Scale(point, scale) - offset, axis);
}
}  // namespace

void PhysicsWorld::BuildJoint(Joint& j) {
    Rigidbody* a = RegisteredBodyOn(j.gameObject());
    Rigidbody* b = j._connectedBody.Get();
    if (!a) {
        // No body on the object (yet, or disabled): it is built when one arrives.
        if (!j.gameObject().GetComponent<Rigidbody>() && !j._warned) {
            j._warned = true;
            Warn(j, "no Rigidbody on its object");
        }
        return;
    }
    if (!b || b->_world != this || !a->_inWorld || !b->_inWorld) return;
    if (b == a) {
        if (!j._warned) {
            j._warned = true;
            Warn(j, "connected to its own body");
        }
        return;
    }
    if (!j._posed) TakeRestPose(j, *a, *b);
    const btTransform fa = FrameIn(j._anchor, j._axisInBody, a->_offset, a->_scaleSeen);
    const btTransform fb = FrameIn(j._anchorInOther, j._axisInOther, b->_offset, b->_scaleSeen);
    if (j._swingLimit <= 0 && j._twistLimit <= 0) {
        j._constraint = std::make_unique<btPoint2PointConstraint>(*a->_body, *b->_body, fa.getOrigin(), fb.getOrigin());
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->_body, *b->_body, fa, fb);
        const btScalar swing = SpanOf(j._swingLimit);
        cone->setLimit(swing, swing, SpanOf(j._twistLimit));
        j._constraint = std::move(cone);
    }
    // A limb whipped round by a blow opens the joint with the world's few solver passes.
    j._constraint->setOverrideNumSolverIterations(JOINT_ITERATIONS);
    _bt->world.addConstraint(j._constraint.get(), !j._enableCollision);
    j._body = a;
    j._other = b;
    a->_body->activate(true);
    b->_body->activate(true);
}

void PhysicsWorld::RefitJoints(Rigidbody& b) {
    for (Joint* j : _joints) {
        if (!j->_constraint || (j->_body != &b && j->_other != &b)) continue;
        const Rigidbody& a = *j->_body;
        const Rigidbody& o = *j->_other;
        const btTransform fa = FrameIn(j->_anchor, j->_axisInBody, a._offset, a._scaleSeen);
        const btTransform fb = FrameIn(j->_anchorInOther, j->_axisInOther, o._offset, o._scaleSeen);
        if (auto* cone = dynamic_cast<btConeTwistConstraint*>(j->_constraint.get())) {
            cone->setFrames(fa, fb);
        } else if (auto* point = dynamic_cast<btPoint2PointConstraint*>(j->_constraint.get())) {
            point->setPivotA(fa.getOrigin());
            point->setPivotB(fb.getOrigin());
        }
    }
}

}  // namespace mn
