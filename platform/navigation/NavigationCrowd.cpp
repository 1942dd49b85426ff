/*
 * Walks agents over the mesh with a Detour crowd and keeps game objects and crowd slots in step.
 * An enlisted agent is placed at the nearest mesh point and gets a slot; each step then passes its
 * changed parameters to the crowd, updates the crowd and writes the result to the transform.
 * `_crowdIndex` is the link between the two sides, and -1 means the agent has no slot. The
 * `_applied` fields hold what the crowd was last told, which lets a step detect changes and lets
 * RebuildCrowd recreate an agent. Placing or preparing one agent can replace the whole crowd, so
 * indices and `_crowd` must be read again afterwards.
 */
#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "platform/base/Log.h"
#include "platform/navigation/CrowdSetup.h"
#include "platform/navigation/DetourBridge.h"
#include "platform/navigation/NavMeshAgent.h"

// The crowd: agents joining and leaving, their move requests, and the Navigation stage.
namespace mn {

using namespace nav;

namespace {

/// An object further than this from where the crowd last put it was moved by something else.
constexpr float MOVED_BY_OTHERS_SQ = 1e-3f * 1e-3f;
/// A destination moved less than this (horizontally) slides the path's end instead of searching again.
constexpr float SLIDE_TARGET_DISTANCE = 1.0f;
/// Below this horizontal speed (units/s) the agent does not turn.
constexpr float TURN_SPEED_SQ = 1e-2f * 1e-2f;

/// A move request whose path search has not finished.
bool Pending(unsigned char state) {
    // The other states (none, failed, valid, velocity) have no search running, so they do not
    // count as pending.
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

/// Distance along the corners the crowd found last; `known` when the last corner is the path's end.
float RemainingOf(const dtCrowdAgent& ag, bool& known) {
    const float* from = ag.npos;
    // With no corners the straight line to the corridor's target is the best measure. It counts as
    // final when the corridor already ends in the target polygon or the path is partial and will
    // not get closer.
    if (ag.ncorners == 0) {
        known = ag.corridor.getLastPoly() == ag.targetRef || ag.partial;
        return dtVdist(from, ag.corridor.getTarget());
    }
    float d = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        // Adds up the legs: corners 3 and then 4 units on give 7. If the last corner is not the
        // path's end and the target lies 5 further in a straight line, the result is 12 with
        // `known` false.
        d += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
    }
    known = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (!known) d += dtVdist(from, ag.corridor.getTarget());  // a lower bound
    return d;
}

std::string Describe(const Vector3& p) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

}  // namespace

// ---- the crowd -------------------------------------------------------------------------------

void NavigationWorld::MakeCrowd(int capacity, float maxRadius) {
    // Overwrites `_crowd` without freeing it, so callers drop the old crowd first, and `_mesh`
    // must already be set. On failure `_capacity` and `_crowdRadius` keep their earlier values.
    _crowd = dtAllocCrowd();
    if (!_crowd || !_crowd->init(capacity, maxRadius, _mesh)) {
        Log::Error("navigation: cannot make a crowd of " + std::to_string(capacity) + " agents");
        if (_crowd) dtFreeCrowd(_crowd);
        _crowd = nullptr;
        return;
    }
    nav::ConfigureAvoidance(*_crowd);
    _capacity = capacity;
    _crowdRadius = maxRadius;
}

void NavigationWorld::DropCrowd() {
    // The indices mean nothing without this crowd, so each member's is reset. The members stay
    // listed and can be placed again in a later crowd.
    for (const auto& m : _members)
        if (NavMeshAgent* a = m.Get()) a->_crowdIndex = -1;
    if (_crowd) dtFreeCrowd(_crowd);
    _crowd = nullptr;
}

void NavigationWorld::RebuildCrowd(int capacity, float maxRadius) {
    struct Saved {
        NavMeshAgent* agent;
        Vector3 position, velocity;
    };
    // Positions and velocities are copied out because DropCrowd frees the agents they are read
    // from. Members without a slot are skipped, which includes an agent that Place is just about
    // to add.
    std::vector<Saved> saved;
    for (const auto& m : _members) {
        NavMeshAgent* a = m.Get();
        if (!a || a->_crowdIndex < 0 || !_crowd) continue;
        const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
        saved.push_back({a, V(ag->npos), V(ag->vel)});
    }
    DropCrowd();
    MakeCrowd(capacity, maxRadius);
    if (!_crowd) return;
    for (Saved& s : saved) {
        NavMeshAgent& a = *s.agent;
        // Uses the applied values rather than the agent's current fields, so the new crowd knows
        // exactly what the old one did and PrepareAgent still notices a pending change.
        const dtCrowdAgentParams params = nav::AgentParams(a._appliedRadius, a._appliedHeight, a._appliedSpeed,
                                                           a._appliedAcceleration, a._appliedAvoidance);
        a._crowdIndex = _crowd->addAgent(F(s.position), &params);
        if (a._crowdIndex < 0) continue;
        // addAgent starts an agent at rest; restoring the velocity keeps it from halting in
        // mid-walk.
        dtVcopy(_crowd->getEditableAgent(a._crowdIndex)->vel, F(s.velocity));
        // A new slot has no target, so a destination that was already sent is sent again and its
        // path is searched anew.
        if (a._hasDestination && a._requestSent) SendDestination(a);
    }
}

void NavigationWorld::Enlist(NavMeshAgent& agent) {
    if (agent._enlisted) return;
    agent._enlisted = true;
    // The agent is listed even if Place fails, so that it is tried again when a mesh is loaded.
    _members.emplace_back(&agent);
    Place(agent, agent.FeetPosition());
}

void NavigationWorld::Dismiss(NavMeshAgent& agent) {
    if (!agent._enlisted) return;
    // The slot is given back while the agent is still a member. `_hasDestination` is not touched
    // here, so if it is still set when the agent enlists again, Place sends the destination once
    // more.
    Leave(agent);
    agent._enlisted = false;
    agent._requestSent = false;
    const ObjectId id = agent.Id();
    std::erase_if(_members, [id](const Ref<NavMeshAgent>& m) { return m.Id() == id; });
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
    if (agent._crowdIndex >= 0 && _crowd) _crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
}

bool NavigationWorld::Place(NavMeshAgent& agent, const Vector3& feet) {
    // Frees the old slot first, so a re-placed agent never holds two and a rebuild below does not
    // save it. If placing fails, the agent is left outside the crowd.
    Leave(agent);
    PolyRef ref = 0;
    Vector3 onMesh;
    if (!_crowd || !Nearest(feet, PLACEMENT_DISTANCE, ref, onMesh)) {
        // Warns once per spell of failure; the flag is cleared by the next successful placement.
        if (!agent._placementLogged) {
            agent._placementLogged = true;
            Log::Warning("NavMeshAgent on '" + agent.gameObject().name + "': " +
                         (_crowd ? "no navigation mesh within " + std::to_string(static_cast<int>(PLACEMENT_DISTANCE)) +
                                       " of " + Describe(feet)
                                 : std::string("no navigation mesh is baked")) +
                         "; it stays where it is");
        }
        return false;
    }
    Transform& t = agent.transform();
    const Scaled shape = ScaledShape(agent, t);
    // A crowd is set up for a largest radius, so a bigger agent needs a new crowd before it can
    // join.
    if (shape.radius > _crowdRadius) RebuildCrowd(_capacity, shape.radius);
    const dtCrowdAgentParams params = nav::AgentParams(shape.radius, shape.height, agent.speed, agent.acceleration,
                                                       agent.avoidanceQuality);
    int index = _crowd ? _crowd->addAgent(F(onMesh), &params) : -1;
    // No index means the slots are used up. The crowd is doubled, for example from 256 to 512, and
    // the agent is tried once more. The rebuild can fail too, hence the second test of `_crowd`.
    if (index < 0 && _crowd) {
        RebuildCrowd(_capacity * 2, _crowdRadius);
        index = _crowd ? _crowd->addAgent(F(onMesh), &params) : -1;
    }
    if (index < 0) {
        Log::Error("NavMeshAgent on '" + agent.gameObject().name + "': the crowd cannot take another agent");
        return false;
    }
    agent._crowdIndex = index;
    agent._placementLogged = false;
    agent._appliedSpeed = agent.speed;
    agent._appliedAcceleration = agent.acceleration;
    agent._appliedRadius = shape.radius;
    agent._appliedHeight = shape.height;
    agent._appliedAvoidance = agent.avoidanceQuality;
    agent._appliedOffset = shape.offset;

    // The crowd works with feet on the mesh, the transform with the object's origin: a mesh height
    // of 2 and an offset of 1 put the object at 3. `_lastWritten` keeps that place so that the
    // next step does not take it for a move by something else.
    const Vector3 objectPosition = onMesh + Vector3::Up() * shape.offset;
    t.SetPosition(objectPosition);
    agent._lastWritten = objectPosition;
    agent._lastMeshPosition = onMesh;
    if (agent._hasDestination) SendDestination(agent);
    return true;
}

bool NavigationWorld::SendDestination(NavMeshAgent& agent) {
    if (agent._crowdIndex < 0 || !_crowd) return false;
    PolyRef ref = 0;
    Vector3 point;
    // When no mesh point is near enough, the agent's current target and crowd path stay as they
    // were.
    if (!Nearest(agent._requested, DESTINATION_SEARCH_DISTANCE, ref, point)) return false;
    agent._target = point;
    agent._hasTarget = true;
    agent._requestSent = true;
    dtCrowdAgent* ag = _crowd->getEditableAgent(agent._crowdIndex);
    // A small shift of the target is tried on the existing path first; only if that is refused
    // does the crowd start a new search.
    if (!nav::RetargetInPlace(*ag, ref, F(point), *_query, Filter(), SLIDE_TARGET_DISTANCE))
        _crowd->requestMoveTarget(agent._crowdIndex, ref, F(point));
    return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& agent) {
    if (agent._crowdIndex >= 0 && _crowd) _crowd->resetMoveTarget(agent._crowdIndex);
}

Vector3 NavigationWorld::Velocity(const NavMeshAgent& agent) const {
    if (agent._crowdIndex < 0 || !_crowd) return {};
    return V(_crowd->getAgent(agent._crowdIndex)->vel);
}

void NavigationWorld::SetVelocity(NavMeshAgent& agent, const Vector3& velocity) {
    if (agent._crowdIndex < 0 || !_crowd) return;
    // Sets the velocity the crowd's next update starts from; the update then steers it towards the
    // wanted one within the acceleration limit.
    dtVcopy(_crowd->getEditableAgent(agent._crowdIndex)->vel, F(velocity));
}

float NavigationWorld::Remaining(const NavMeshAgent& agent, bool& known) const {
    // No destination means a known distance of 0. An agent outside the crowd has an unknown,
    // infinite one, so it cannot look as if it had arrived.
    known = true;
    if (!agent._hasDestination) return 0;
    if (agent._crowdIndex < 0 || !_crowd) {
        known = false;
        return Mathf::Infinity;
    }
    const dtCrowdAgent* ag = _crowd->getAgent(agent._crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return RemainingOf(*ag, known);
    known = false;
    // Without a valid path the straight line to the target stands in, marked as not known.
    return Vector3::Distance(V(ag->npos), agent._target);
}

bool NavigationWorld::HasPath(const NavMeshAgent& agent) const {
    if (agent._crowdIndex < 0 || !_crowd || !agent._hasDestination) return false;
    return _crowd->getAgent(agent._crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationWorld::PathPending(const NavMeshAgent& agent) const {
    if (agent._crowdIndex < 0 || !_crowd || !agent._hasDestination) return false;
    return Pending(_crowd->getAgent(agent._crowdIndex)->targetState);
}

// ---- the frame -------------------------------------------------------------------------------

void NavigationWorld::Step(float dt) {
    // Paused game, or nothing to walk on: nothing moves.
    if (!_crowd || !(dt > 0)) return;
    _frameAgents.clear();
    for (const auto& m : _members)
        if (NavMeshAgent* a = m.Get()) _frameAgents.push_back(a);
    // Every agent is prepared before the single update, so that all of them move under this
    // frame's parameters. The index is tested for each one because preparing an earlier agent may
    // have rebuilt the crowd.
    for (NavMeshAgent* a : _frameAgents)
        if (a->_crowdIndex >= 0) PrepareAgent(*a);
    // A rebuild that failed during preparation leaves no crowd to update.
    if (!_crowd) return;
    _crowd->update(dt, nullptr);
    for (NavMeshAgent* a : _frameAgents)
        if (a->_crowdIndex >= 0) WriteBack(*a, dt);
}

void NavigationWorld::PrepareAgent(NavMeshAgent& a) {
    Transform& t = a.transform();
    // Something else moved the object (a teleport, a parent that moved): walk on from there.
    if ((t.position() - a._lastWritten).SqrMagnitude() > MOVED_BY_OTHERS_SQ) {
        if (!Place(a, a.FeetPosition())) return;
    }
    const Scaled shape = ScaledShape(a, t);
    // Refreshed even when nothing else changed, because WriteBack adds it to the mesh point.
    a._appliedOffset = shape.offset;

    // Speed this frame: 0 when stopped or arrived, less while braking ahead of the stop.
    float speed = a.speed;
    // Stopping only sets the top speed to 0; the slot and the path remain, so the agent can walk
    // on later.
    if (a._stopped) {
        speed = 0;
    } else if (a._hasDestination) {
        const dtCrowdAgent* ag = _crowd->getAgent(a._crowdIndex);
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            bool known = false;
            const float left = RemainingOf(*ag, known) - a.stoppingDistance;
            // Braking follows v = sqrt(2 * acceleration * distance): with acceleration 8 and 1
            // unit left the cap is 4 units/s. It waits for a known distance, since a lower bound
            // would slow the agent too early.
            if (known && left <= 0) speed = 0;
            else if (known && a.autoBraking) speed = std::min(speed, std::sqrt(2.0f * std::max(a.acceleration, 0.0f) * left));
        }
    }
    if (speed == a._appliedSpeed && a.acceleration == a._appliedAcceleration && shape.radius == a._appliedRadius &&
        shape.height == a._appliedHeight && a.avoidanceQuality == a._appliedAvoidance)
        return;
    // The rebuild gives every agent a new index and may leave this one without a slot.
    if (shape.radius > _crowdRadius) {
        RebuildCrowd(_capacity, shape.radius);
        if (a._crowdIndex < 0) return;
    }
    const dtCrowdAgentParams params = nav::AgentParams(shape.radius, shape.height, speed, a.acceleration, a.avoidanceQuality);
    _crowd->updateAgentParameters(a._crowdIndex, &params);
    // This is the speed after stopping and braking, not the agent's own setting, so the next
    // comparison is against what the crowd really has.
    a._appliedSpeed = speed;
    a._appliedAcceleration = a.acceleration;
    a._appliedRadius = shape.radius;
    a._appliedHeight = shape.height;
    a._appliedAvoidance = a.avoidanceQuality;
}

void NavigationWorld::WriteBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = _crowd->getAgent(a._crowdIndex);
    const Vector3 onMesh = V(ag->npos);
    // The threshold is a millionth of a unit, so a standing agent causes no transform write.
    const bool moved = (onMesh - a._lastMeshPosition).SqrMagnitude() > 1e-12f;

    bool turned = false;
    Quaternion rotation;
    const float vx = ag->vel[0], vz = ag->vel[2];
    if (a.angularSpeed > 0 && vx * vx + vz * vz > TURN_SPEED_SQ) {
        Transform& t = a.transform();
        rotation = t.rotation();
        const Vector3 forward = rotation * Vector3::Forward();
        // Angles are measured from +z towards +x, so a velocity along +x gives 90 degrees.
        const float current = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
        const float wanted = std::atan2(vx, vz) * Mathf::Rad2Deg;
        const float limit = a.angularSpeed * dt;
        // DeltaAngle takes the short way round: from 170 to -170 is +20 degrees, not -340. With an
        // angular speed of 120 and dt 0.02 only 2.4 of them are turned this frame.
        const float turn = std::clamp(Mathf::DeltaAngle(current, wanted), -limit, limit);
        if (std::fabs(turn) > 1e-4f) {
            // Multiplying from the left turns about the world's up axis, so any tilt of the object
            // is kept.
            rotation = Quaternion::AngleAxis(turn, Vector3::Up()) * rotation;
            turned = true;
        }
    }
    if (!moved && !turned) return;
    Transform& t = a.transform();
    if (moved) {
        const Vector3 objectPosition = onMesh + Vector3::Up() * a._appliedOffset;
        if (turned) t.SetPositionAndRotation(objectPosition, rotation);
        else t.SetPosition(objectPosition);
        a._lastWritten = objectPosition;
        // Both records change only together with a position write; a pure turn leaves them valid.
        a._lastMeshPosition = onMesh;
    } else {
        t.SetRotation(rotation);
    }
}

}  // namespace mn
