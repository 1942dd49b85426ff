#pragma once
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace mn {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

/// Base of every collider: a shape placed on its object, scaled by the object's world scale.
/// It takes part in the physics world while it is enabled and its object is active. On an
/// object with a Rigidbody it is part of that body; elsewhere it follows its transform and
/// belongs to the nearest body above it, if any. A trigger is crossed instead of pushed.
/// After each fixed step, trigger enter/stay/exit and collision enter go to the enabled
/// components of the collider's object and of its body's object, on both sides of a contact.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    /// The body this collider moves with: a Rigidbody on its object or its nearest ancestor's.
    Rigidbody* attachedRigidbody() const;
    /// The point of this collider nearest to `position` (world); `position` itself when inside.
    /// Meshes answer with the nearest point of their surface.
    Vector3 ClosestPoint(const Vector3& position) const;
    /// World-space box around the collider.
    Bounds bounds() const;
    /// Appends this collider's surface as world-space triangles (boxes and meshes; spheres and
    /// capsules add nothing); Cross(b - a, c - a) of a triangle points out of the surface.
    /// For baking navigation from the level's static colliders.
    virtual void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    void OnEnabled() override;
    void OnDisabled() override;

    static void Describe(TypeBuilder<Collider>& type);

protected:
    /// A new backend shape of this collider's kind; FitShape sets its size.
    virtual std::unique_ptr<btCollisionShape> MakeShape() = 0;
    /// Sizes `shape` from the designer values and the object's absolute world scale.
    virtual void FitShape(btCollisionShape& shape, const Vector3& absScale) const = 0;
    /// Centre of the shape in the object's local space.
    virtual Vector3 localCenter() const { return {}; }
    /// Meshes are static scenery and never join a body's shape.
    virtual bool CanJoinBody() const { return true; }
    virtual Vector3 ClosestPointImpl(const Vector3& position) const = 0;
    virtual Bounds BoundsImpl() const = 0;

    /// Subclasses call this when a size changed at run time: the shape is resized in place.
    void SizeChanged();
    /// Subclasses call this when the kind of shape changed (e.g. a capsule's axis).
    void ShapeKindChanged();

    bool _isTrigger = false;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* _world = nullptr;                   // set while registered
    std::unique_ptr<btCollisionShape> _shape;         // sized for _scaleSeen
    std::unique_ptr<btCollisionObject> _object;       // own collision object when not part of a body
    Rigidbody* _memberOf = nullptr;                   // body whose shape holds this one
    Rigidbody* _owner = nullptr;                      // nearest registered body here or above
    detail::PhysicsTag _tag;
    int _slot = -1;                                   // index in the world's collider list
    int _standaloneSlot = -1;                         // index in the world's follower list
    int _childIndex = -1;                             // index in the body's compound shape
    bool _dirty = false;                              // waiting for (re)binding
    GameObject* _parentSeen = nullptr;
    int _layerSeen = 0;
    Vector3 _posSeen;
    Quaternion _rotSeen;
    Vector3 _scaleSeen = Vector3::One();
    uint32_t _queryStamp = 0;
};

}  // namespace mn
