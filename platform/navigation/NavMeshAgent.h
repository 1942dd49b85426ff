#pragma once
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace mn {

class NavigationWorld;

/// Walks its object over the scene's navigation mesh. While enabled (and its object active) it
/// is in the crowd: placed on the nearest mesh point, moved by the crowd in the Navigation
/// stage, its transform following, its object turning towards its motion about the y axis.
/// Disabled, it leaves the crowd and its transform is left alone (physics may move it); enabled
/// again, it rejoins where its object now stands. An agent with no mesh near it stays put, out of
/// the crowd, and says so once in the log. Moving the object by hand while it walks re-places it.
/// Radius, height and base offset scale with the object.
class NavMeshAgent : public Behaviour {
public:
    /// Top speed, units per second.
    float speed = 3.5f;
    /// Units per second squared, for speeding up and braking.
    float acceleration = 8.0f;
    /// Turning speed towards the direction of motion, degrees per second.
    float angularSpeed = 120.0f;
    /// The agent holds once it is this close to its destination (along its path).
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    /// Height of the object's origin above the mesh surface.
    float baseOffset = 0.0f;
    /// Slows down ahead of the stopping distance instead of braking on reaching it.
    bool autoBraking = true;
    /// Steering around other agents, 0 (cheapest) to 3 (most careful).
    int avoidanceQuality = 1;

    ~NavMeshAgent() override;

    void OnEnabled() override;
    void OnDisabled() override;

    /// Walks to `target`, or to the nearest reachable mesh point when `target` is off the mesh.
    /// Cheap to call every frame: a target that moved less than a millimetre is not sent again.
    /// False when the agent is not in the crowd (the destination is kept for when it joins) or no
    /// mesh point lies near `target` (the previous destination stays).
    bool SetDestination(const Vector3& target);
    /// The mesh point the agent is walking to (what was asked for, until it is on the mesh).
    Vector3 destination() const { return _hasTarget ? _target : _requested; }
    /// Forgets the destination (destination() reads where the agent stands); it brakes and holds.
    void ResetPath();

    /// A stopped agent brakes and holds but keeps its path; set false to walk on.
    bool isStopped() const { return _stopped; }
    void SetStopped(bool stopped) { _stopped = stopped; }

    /// World velocity, units per second; zero when not in the crowd.
    Vector3 velocity() const;
    /// Gives the agent this velocity now; the crowd steers on from it.
    void SetVelocity(const Vector3& velocity);
    /// Distance left along the path: 0 with no destination, infinity while not in the crowd.
    float remainingDistance() const;
    /// A path to the destination (possibly partial) is known.
    bool hasPath() const;
    /// The path to a new destination is still being searched.
    bool pathPending() const;
    /// In the crowd, walking on the mesh.
    bool isOnNavMesh() const { return _crowdIndex >= 0; }

    /// Moves the object to `position` and re-places the agent there (nearest mesh point). False
    /// when the agent is not in the crowd afterwards (disabled, or no mesh near).
    bool Warp(const Vector3& position);

private:
    friend class NavigationWorld;

    NavigationWorld* World() const;
    /// Where the agent stands on the mesh, from its transform.
    Vector3 FeetPosition() const;

    int _crowdIndex = -1;
    bool _enlisted = false;
    bool _stopped = false;
    bool _hasDestination = false;
    bool _requestSent = false;
    bool _hasTarget = false;
    bool _placementLogged = false;
    Vector3 _requested;
    Vector3 _target;
    Vector3 _lastWritten;  // the transform position the crowd last gave the object
    Vector3 _lastMeshPosition;
    // Crowd parameters last handed to the backend, to notice designer changes.
    float _appliedSpeed = -1, _appliedAcceleration = -1, _appliedRadius = -1, _appliedHeight = -1;
    int _appliedAvoidance = -1;
    float _appliedOffset = 0;  // base offset in world units (scaled)
};

}  // namespace mn
