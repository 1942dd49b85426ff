/*
 * Holds a body's mass, drag, gravity and constraint settings and carries them to its Bullet body,
 * together with forces, velocities and move requests. The setters store the value first, then tell
 * the world through BodySettingsChanged; ApplySettings copies all the stored settings to the
 * backend in one pass. Enabling registers the component with the scene's PhysicsWorld, and
 * disabling or destroying it takes it out again. Without a backend body, velocities are kept in
 * fields, forces are dropped, and moves go straight to the transform.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"

namespace mn {

using detail::FromBt;
using detail::ToBt;

namespace {
constexpr float MIN_MASS = 1e-6f;

// Drag takes drag * dt of the velocity each step: v' = v / (1 + drag * dt). The backend damps
// by v' = v * (1 - d)^dt, so d = 1 - (1 + drag * dt)^(-1/dt).
float DampingOf(float drag) {
    // With a 0.02 s step and a drag of 1, d = 1 - 1.02^-50, about 0.63; the backend then keeps
    // 0.37^0.02 of the velocity, which is 1 / 1.02 as wanted.
    const float dt = Time::FIXED_DELTA;
    if (drag <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Gives 0 for an axis whose flag is set and 1 for a free one, so multiplying a vector by the
// result clears its frozen axes.
btVector3 FactorOf(int constraints, int fx, int fy, int fz) {
    return btVector3((constraints & fx) ? 0.f : 1.f, (constraints & fy) ? 0.f : 1.f, (constraints & fz) ? 0.f : 1.f);
}
}  // namespace

Rigidbody::Rigidbody() = default;

// The world lists its bodies by raw pointer, so one destroyed while registered has to leave that
// list first.
Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(*this);
}

bool Rigidbody::InWorld() const { return _body != nullptr; }

void Rigidbody::ApplySettings() {
    if (!_body) return;
    btRigidBody& b = *_body;
    const float mass = std::max(_mass, MIN_MASS);
    btVector3 inertia(0, 0, 0);
    // The inertia comes from the shape the body has now, so a new shape or mass needs this run
    // again. A kinematic body keeps zero inertia and does not turn under torques.
    if (!_isKinematic) b.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // A zero mass marks the body static in the backend; the flags below say what it really is.
    b.setMassProps(_isKinematic ? 0.f : mass, inertia);
    // This has to follow setMassProps, which sets the static flag by itself for a zero mass.
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    // The world-space tensor derives from the inertia set above; refreshing it lets a torque
    // applied before the next step use the new values.
    b.updateInertiaTensor();

    // The flag stops the backend from handing its own world gravity to a body that opted out, both
    // when the body is added and when the world's gravity is set.
    if (_useGravity && !_isKinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(_world ? _world->gravity() : Vector3(0, -9.81f, 0)));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setDamping(DampingOf(_drag), DampingOf(_angularDrag));

    using namespace RigidbodyConstraints;
    const btVector3 linear = FactorOf(_constraints, FREEZE_POSITION_X, FREEZE_POSITION_Y, FREEZE_POSITION_Z);
    const btVector3 angular = FactorOf(_constraints, FREEZE_ROTATION_X, FREEZE_ROTATION_Y, FREEZE_ROTATION_Z);
    b.setLinearFactor(linear);
    b.setAngularFactor(angular);
    // The factors scale what the solver adds; a velocity already there would go on.
    b.setLinearVelocity(b.getLinearVelocity() * linear);
    b.setAngularVelocity(b.getAngularVelocity() * angular);

    // Kinematic bodies never sleep, so the triggers they carry keep reporting.
    if (_isKinematic) b.forceActivationState(DISABLE_DEACTIVATION);
    else if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
}

// The value is stored as given, and the lower limit is applied where it is used, so mass() returns
// exactly what was set.
void Rigidbody::SetMass(float mass) {
    _mass = mass;
    if (_world) _world->BodySettingsChanged(*this, false);
}

void Rigidbody::SetDrag(float drag) {
    _drag = drag;
    if (_world) _world->BodySettingsChanged(*this, false);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = drag;
    if (_world) _world->BodySettingsChanged(*this, false);
}

void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    if (_world) {
        _world->BodySettingsChanged(*this, false);
        // A sleeping body is not integrated, so one at rest in mid-air would hang there after
        // gravity is turned on.
        _body->activate();
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (!_world) return;
    if (!kinematic) {
        // Start simulating from where it stands, not from where it was a step ago.
        _body->setInterpolationWorldTransform(_body->getWorldTransform());
    }
    // Passing true asks for the body to be added to the backend again, which the other settings do
    // not need.
    _world->BodySettingsChanged(*this, true);
    // Forced, because a plain activate() does nothing on a body flagged static or kinematic.
    if (!kinematic) _body->activate(true);
}

void Rigidbody::SetConstraints(int constraints) {
    _constraints = constraints;
    if (_world) _world->BodySettingsChanged(*this, false);
}

Vector3 Rigidbody::velocity() const { return _body ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!_body) {
        _velocity = v;
        return;
    }
    // The factor drops frozen axes: with Y frozen, (1, 2, 3) becomes (1, 0, 3).
    _body->setLinearVelocity(ToBt(v) * _body->getLinearFactor());
    _body->activate();
}

Vector3 Rigidbody::angularVelocity() const { return _body ? FromBt(_body->getAngularVelocity()) : _angularVelocity; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!_body) {
        _angularVelocity = w;
        return;
    }
    _body->setAngularVelocity(ToBt(w) * _body->getAngularFactor());
    _body->activate();
}

// The backend places a body by its centre of mass, so its origin is the answer. Without a body the
// object's position stands in, leaving out any shape offset.
Vector3 Rigidbody::worldCenterOfMass() const {
    if (_body) return FromBt(_body->getWorldTransform().getOrigin());
    return transform().position();
}

// Force and Acceleration build up over the step, while Impulse and VelocityChange alter the
// velocity at once. For a mass of 2, a push of 10 and a 0.02 s step, the speed gained is 0.1, 0.2,
// 5 and 10 in that order: Force, Acceleration, Impulse, VelocityChange.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!_body || _isKinematic) return;
    btRigidBody& b = *_body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Uses the same lower limit as ApplySettings, so the backend's division by mass cancels
        // out.
        case ForceMode::Acceleration: b.applyCentralForce(f * std::max(_mass, MIN_MASS)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor()); break;
    }
    b.activate();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!_body || _isKinematic) return;
    btRigidBody& b = *_body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Acceleration:
            // Adds one step's worth of turning directly, which avoids multiplying by the inertia
            // tensor: 10 adds 0.2 rad/s per call.
            b.setAngularVelocity(b.getAngularVelocity() + t * Time::FIXED_DELTA * b.getAngularFactor());
            break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate();
}

void Rigidbody::AddExplosionForce(float strength, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!_body || _isKinematic) return;
    const Vector3 com = worldCenterOfMass();
    const float distance = Vector3::Distance(com, centre);
    if (radius > 0 && distance > radius) return;
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered centre; the falloff keeps the true distance. With
    // strength 100, radius 10, the blast at the origin, a modifier of 3 and the body at (4, 0, 0),
    // the falloff is 0.6, the direction (0.8, 0.6, 0) and the push (48, 36, 0).
    const Vector3 from = centre - Vector3(0, upwardsModifier, 0);
    Vector3 direction = (com - from).Normalized();
    // A body exactly on the lowered centre has no direction away from it, so it is pushed straight
    // up.
    if (direction.SqrMagnitude() == 0) direction = Vector3::Up();
    AddForce(direction * (strength * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!_world) {
        transform().SetPosition(position);
        return;
    }
    // Only recorded here; a second call before the next step replaces the first.
    _movePosition = position;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!_world) {
        transform().SetRotation(rotation);
        return;
    }
    _moveRotation = rotation.Normalized();
    _hasMoveRotation = true;
}

void Rigidbody::Sleep() {
    if (!_body || _isKinematic) return;
    // Cleared before sleeping, or the body would carry on with its old motion once woken.
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_body) _body->activate(true);
}

bool Rigidbody::IsSleeping() const { return _body && _body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::OnEnabled() {
    if (Scene* s = gameObject().scene()) s->Service<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisabled() {
    if (_world) _world->RemoveBody(*this);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints)
        .Operation("SetKinematic", &Rigidbody::SetKinematic)
        .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
        .Operation("Sleep", &Rigidbody::Sleep)
        .Operation("WakeUp", &Rigidbody::WakeUp);
}

MN_REGISTER_TYPE(Rigidbody) { Rigidbody::Describe(type); }

}  // namespace mn
