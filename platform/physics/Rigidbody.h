#pragma once
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace mn {

class Collider;
class PhysicsWorld;
template <class T>
class TypeBuilder;

/// A body moved by the physics world. Simulated bodies write their placement to the transform
/// after every fixed step; kinematic bodies follow their transform (or MovePosition) and push
/// simulated bodies without being pushed. The colliders on the body's own object make up its
/// shape; colliders on children follow their transforms and count as this body's.
/// Angular quantities are in radians per second.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms; values below 1e-6 count as 1e-6.
    float mass() const { return _mass; }
    void SetMass(float mass);
    /// Linear drag: the velocity loses drag * dt of itself each step (0: none).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    /// RigidbodyConstraints bit flags (world axes).
    int constraints() const { return _constraints; }
    void SetConstraints(int constraints);

    /// Metres per second. Setting it wakes the body; frozen axes stay still.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    /// World centre of mass (the centre of the body's shape).
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from an explosion: along (centre of mass - c'), where c' is
    /// `centre` lowered by `upwardsModifier`, with `strength` falling off linearly from the
    /// centre to nothing at `radius` (distance from `centre`); beyond `radius` nothing happens.
    /// A radius of 0 or less applies the full strength at any distance.
    void AddExplosionForce(float strength, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Kinematic bodies: the placement to reach at the next fixed step (pushing what is in the
    /// way). Simulated bodies are placed there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Stops the body until something touches it or it is woken.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnabled() override;
    void OnDisabled() override;

    static void Describe(TypeBuilder<Rigidbody>& type);

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ApplySettings();
    bool InWorld() const;

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    int _constraints = RigidbodyConstraints::NONE;

    PhysicsWorld* _world = nullptr;                 // set while registered
    std::unique_ptr<btRigidBody> _body;             // exists while registered
    std::unique_ptr<btCompoundShape> _compound;     // when more than one collider makes the shape
    std::vector<Collider*> _members;                // colliders whose shapes make this body's
    Vector3 _offset;                                // shape centre from the object, unrotated
    detail::PhysicsTag _tag;
    int _slot = -1;
    int _depth = 0;                                 // ancestors, so parents write back first
    bool _queued = false;                           // in the world's list of bodies to settle
    bool _rebindBelow = false;                      // colliders here and below to rebind
    bool _shapeDirty = false;                       // members changed; shape to rebuild
    bool _inWorld = false;                          // added to the backend world
    bool _stepped = false;                          // through a step since it was added
    GameObject* _parentSeen = nullptr;
    int _layerSeen = 0;
    Vector3 _posSeen;
    Quaternion _rotSeen;
    Vector3 _scaleSeen = Vector3::One();            // signed world scale the shape is sized for
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition;
    Quaternion _moveRotation;
    Vector3 _velocity;          // kept while not registered
    Vector3 _angularVelocity;
};

}  // namespace mn
