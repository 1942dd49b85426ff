/*
 * Keeps an agent's wishes and passes them to the scene's NavigationWorld, which does the walking.
 * Enabling enlists the agent and disabling dismisses it; in between, a crowd index of 0 or more
 * marks it as walking, and the path and velocity calls reach the world only then. A destination
 * set earlier stays stored here. The world is looked up on each call, so an object without a scene
 * or world gets a neutral answer.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(NavMeshAgent) {
    type.Base<Behaviour>()
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("avoidanceQuality", &NavMeshAgent::avoidanceQuality)
        .Operation("SetStopped", &NavMeshAgent::SetStopped)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
/// A destination that moved less than this is not sent to the crowd again.
constexpr float RESEND_DISTANCE_SQ = 1e-3f * 1e-3f;
}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // Disabling runs before destruction; this covers a world that outlived a missed hook.
    if (_enlisted)
        if (NavigationWorld* w = World()) w->Dismiss(*this);
}

NavigationWorld* NavMeshAgent::World() const {
    Scene* s = gameObject().scene();
    return s ? s->FindService<NavigationWorld>() : nullptr;
}

Vector3 NavMeshAgent::FeetPosition() const {
    const Transform& t = transform();
    // The scale's sign is dropped so that a mirrored object still stands above its feet: offset
    // 0.5 at y scale -2 lowers the point by 1. Warp adds the same amount back.
    return t.position() - Vector3::Up() * (baseOffset * std::fabs(t.lossyScale().y));
}

void NavMeshAgent::OnEnabled() {
    if (Scene* s = gameObject().scene()) s->Service<NavigationWorld>().Enlist(*this);
}

void NavMeshAgent::OnDisabled() {
    if (NavigationWorld* w = World()) w->Dismiss(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // The comparison is with the last target stored, which this early return leaves alone, so slow
    // drift adds up: in steps of 0.4 mm the third is 1.2 mm away and is sent.
    if (_hasDestination && _requestSent && _crowdIndex >= 0 && (target - _requested).SqrMagnitude() <= RESEND_DISTANCE_SQ)
        return true;
    // Stored before the crowd check, so that an agent outside the crowd keeps its destination,
    // marked as not yet sent.
    _hasDestination = true;
    _requested = target;
    _requestSent = false;
    if (_crowdIndex < 0) return false;
    NavigationWorld* w = World();
    return w && w->SendDestination(*this);
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    _hasTarget = false;
    // With _hasTarget cleared, destination() falls back to this value.
    _requested = FeetPosition();
    _requestSent = false;
    if (NavigationWorld* w = World()) w->ResetPath(*this);
}

Vector3 NavMeshAgent::velocity() const {
    const NavigationWorld* w = _crowdIndex >= 0 ? World() : nullptr;
    return w ? w->Velocity(*this) : Vector3();
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
    if (NavigationWorld* w = _crowdIndex >= 0 ? World() : nullptr) w->SetVelocity(*this, v);
}

float NavMeshAgent::remainingDistance() const {
    if (!_hasDestination) return 0;
    const NavigationWorld* w = _crowdIndex >= 0 ? World() : nullptr;
    // Infinity rather than 0, so that a test against a stopping distance does not take an agent
    // outside the crowd for one that has arrived.
    if (!w) return Mathf::Infinity;
    bool known = false;
    return w->Remaining(*this, known);
}

bool NavMeshAgent::hasPath() const {
    const NavigationWorld* w = _crowdIndex >= 0 ? World() : nullptr;
    return w && w->HasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    const NavigationWorld* w = _crowdIndex >= 0 ? World() : nullptr;
    return w && w->PathPending(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    // Asks for enlistment, not a crowd index, so an agent that found no mesh earlier can join at
    // the new position.
    if (_enlisted)
        if (NavigationWorld* w = World(); w && w->Place(*this, position)) return true;
    // Not walking: the object goes there all the same, and stays off the crowd.
    transform().SetPosition(position + Vector3::Up() * (baseOffset * std::fabs(transform().lossyScale().y)));
    return false;
}

}  // namespace mn
