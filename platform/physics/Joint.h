#pragma once
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

class btTypedConstraint;

namespace mn {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

/// A ball-and-socket joint with an optional cone limit: it holds the body on this object to
/// `connectedBody` at `anchor`, so that the two turn about that point (a ragdoll's neck,
/// shoulders and hips). The object must carry a Rigidbody. The joint holds while it is enabled
/// and both bodies take part in the physics world; the pose in which it first holds is its
/// rest pose, from which the limits are measured. If either body leaves the world, the joint
/// lets go at once and takes the pose again when both are back.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    /// The body this one hangs from; empty (or gone): the joint holds nothing.
    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    /// The pivot, in this object's own space (scaled with it), e.g. the top of an arm.
    Vector3 anchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    /// Degrees: half-angle of the cone the body may swing in about the pivot; 0: no limit.
    float swingLimit() const { return _swingLimit; }
    void SetSwingLimit(float degrees);
    /// Degrees: how far the body may turn either way about the line from the pivot to its
    /// centre; 0: no limit.
    float twistLimit() const { return _twistLimit; }
    void SetTwistLimit(float degrees);
    /// Whether the two joined bodies collide with each other (false by default).
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    /// True while the joint holds the two bodies together in the physics world.
    bool IsConnected() const { return _constraint != nullptr; }

    void OnEnabled() override;
    void OnDisabled() override;

    static void Describe(TypeBuilder<Joint>& type);

private:
    friend class PhysicsWorld;

    void Changed();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor;
    float _swingLimit = 0;
    float _twistLimit = 0;
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;                 // set while registered
    std::unique_ptr<btTypedConstraint> _constraint; // exists while both bodies are in the world
    Rigidbody* _body = nullptr;                     // the two bodies, while the constraint exists
    Rigidbody* _other = nullptr;
    int _slot = -1;                                 // index in the world's joint list
    bool _posed = false;                            // rest pose taken (the frames below are set)
    bool _warned = false;                           // misuse already logged
    // The rest pose. Both sides are kept relative to their objects rather than to the bodies'
    // centres, which move on their objects when a shape is rebuilt or rescaled.
    Quaternion _axisInBody;                         // joint frame in this object's rotation
    Quaternion _axisInOther;                        // same frame in the other object's rotation
    Vector3 _anchorInOther;                         // the pivot in the other object's own space
};

}  // namespace mn
