#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace mn {

class Collider;
class Joint;
class Rigidbody;

/// The physics of one scene: `scene.Service<PhysicsWorld>()`. It steps at every fixed step of
/// the frame (0.02 s, one backend step, no sub-steps): it pushes moved kinematic bodies and
/// colliders, steps, writes simulated bodies back to their transforms, then delivers trigger
/// enter/stay/exit and collision enter to the components of both objects involved.
/// Queries hit trigger colliders too; their layer masks test each object's `layer`.
class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current scene, created on first use; null when no scene exists.
    static PhysicsWorld* Current();

    /// Metres per second squared; (0, -9.81, 0) by default.
    Vector3 gravity() const { return _gravity; }
    void SetGravity(const Vector3& gravity);

    /// Whether objects on layers a and b collide and meet as triggers (both directions).
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const { return _matrix.Get(a, b); }
    const CollisionMatrix& collisionMatrix() const { return _matrix; }
    void SetCollisionMatrix(const CollisionMatrix& matrix);
    /// Replaces the matrix with {"ignore": [["Enemy", "Ragdoll"], ...]}; unchanged on error.
    Result<void> LoadLayerCollision(const nlohmann::json& j, const std::string& source = "collision matrix");

    /// The first collider on a layer in `layerMask` along the ray, within `maxDistance`.
    /// Colliders that contain the origin are not hit. A zero direction hits nothing.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = Layers::ALL);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 uint32_t layerMask = Layers::ALL);
    /// Whether the ray hits anything, as the cast above answers, found faster when the ray
    /// still meets the collider it met the last time with the same `memory`: that collider is
    /// tried alone first (a hit on it is a hit, whatever lies in front of it), and the whole
    /// world only when it misses.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 RayMemory& memory);
    /// Every collider on a layer in `layerMask` touching the sphere, each once.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask = Layers::ALL);
    /// Same, into `buffer`: returns how many were written, at most `capacity`.
    int OverlapSphereNonAlloc(const Vector3& centre, float radius, Collider** buffer, int capacity,
                              uint32_t layerMask = Layers::ALL);

    /// Queries see bodies and colliders where the last fixed step left them (bindings of
    /// colliders enabled since are settled at once). This pushes transforms moved since then,
    /// for a query that must see them; it costs a pass over every body and collider.
    void SyncTransforms();

    /// One fixed step of `dt` seconds; the frame's physics stage calls it.
    void Step(float dt);

    /// Bodies and colliders taking part (enabled, on active objects).
    size_t bodyCount() const { return _bodies.size(); }
    size_t colliderCount() const { return _colliders.size(); }
    /// Joints holding two bodies together in the world now.
    size_t jointCount() const;
    /// Fixed steps run so far.
    uint32_t stepCount() const { return _step; }

    /// The backend's objects; defined in PhysicsBackend.h, for platform/physics only.
    struct Backend;

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;

    // Membership, called from the components' enable and disable hooks.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool raiseExits);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void ColliderChanged(Collider& c, bool kindChanged);
    void BodySettingsChanged(Rigidbody& b, bool needsReadd);

    // Binding: which colliders make up which body, which stand alone (PhysicsWorld.cpp).
    void Flush();
    void Bind(Collider& c);
    void Unbind(Collider& c);
    void MakeStandalone(Collider& c, Rigidbody* owner);
    void DropStandalone(Collider& c);
    void RebuildBodyShape(Rigidbody& b);
    void AddToBackend(Rigidbody& b);
    void RemoveFromBackend(Rigidbody& b);
    void Readd(Collider& c);
    Rigidbody* RegisteredBodyOn(const GameObject& o) const;
    Rigidbody* NearestBodyFrom(const GameObject* o) const;
    void MarkDirty(Collider& c);
    void Queue(Rigidbody& b);
    void FitMembers(Rigidbody& b, const Vector3& absScale);

    // Joints (PhysicsJoints.cpp): built once both bodies are in the backend, dropped before
    // either leaves it.
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j, bool repose);
    void SettleJoints();
    void BuildJoint(Joint& j);
    void TakeRestPose(Joint& j, const Rigidbody& a, const Rigidbody& b);
    void DropConstraint(Joint& j);
    void DropJointsOf(Rigidbody& b);
    void RefitJoints(Rigidbody& b);

    // The step (PhysicsStep.cpp).
    void SyncBodies();
    void SyncColliders();
    void WriteBack();
    void PlaceBody(Rigidbody& b, const Vector3& pos, const Quaternion& rot);
    void SortBodies();

    // Queries (PhysicsQueries.cpp).
    template <class Sink>
    void Overlap(const Vector3& centre, float radius, uint32_t layerMask, Sink&& sink);
    /// Surely nothing for the query sphere as placed now: no object the mask lets through has
    /// its broadphase box near the sphere's.
    bool NoneOnLayersNear(uint32_t layerMask);

    // Contacts (PhysicsContacts.cpp).
    void GatherCollisions();
    void GatherTriggers();
    void Deliver();
    template <class F>
    void ForEachReceiver(Collider& self, bool skipLeaving, F&& call);
    /// A trigger pair that ended because one side left; `skip` has bit 0 (side a) or bit 1
    /// (side b) set for a side that never received the enter.
    struct EndedPair {
        Ref<Collider> a, b;
        uint8_t skip = 0;
    };
    std::vector<EndedPair> TakeTriggerPairs(Collider& c);
    void DeliverRemovalExits(const std::vector<EndedPair>& pairs);
    Collider* ColliderOf(const void* collisionObject, int childIndex) const;

    Scene& _scene;
    std::unique_ptr<Backend> _bt;
    CollisionMatrix _matrix;
    Vector3 _gravity{0, -9.81f, 0};
    std::vector<Collider*> _colliders;
    std::vector<Collider*> _standalone;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _dirtyColliders;
    std::vector<Rigidbody*> _dirtyBodies;
    std::vector<Joint*> _joints;
    bool _jointsDirty = false;                      // some joint may be ready to build
    bool _bodiesUnsorted = false;
    bool _filterDirty = false;
    int _triggerCount = 0;
    uint32_t _step = 0;
    uint32_t _queryStamp = 0;
    uint64_t _backendVersion = 0;  // counts objects joining or leaving the backend
};

}  // namespace mn
