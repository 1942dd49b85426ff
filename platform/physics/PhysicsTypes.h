#pragma once
// Plain value types of the physics facility: force modes, body constraints, contact data,
// ray hits and bounds. No backend types appear here.
#include <array>
#include <cstdint>
#include <span>

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// How Rigidbody::AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           ///< Newtons, spread over the next fixed step; heavier bodies move less.
    Acceleration,    ///< Metres per second squared over the next fixed step; mass ignored.
    Impulse,         ///< Newton seconds, applied at once; heavier bodies move less.
    VelocityChange,  ///< Metres per second, added at once; mass ignored.
};

/// Bit flags of Rigidbody::constraints: world axes along which a body may not move or turn.
namespace RigidbodyConstraints {
inline constexpr int NONE = 0;
inline constexpr int FREEZE_POSITION_X = 1 << 1;
inline constexpr int FREEZE_POSITION_Y = 1 << 2;
inline constexpr int FREEZE_POSITION_Z = 1 << 3;
inline constexpr int FREEZE_ROTATION_X = 1 << 4;
inline constexpr int FREEZE_ROTATION_Y = 1 << 5;
inline constexpr int FREEZE_ROTATION_Z = 1 << 6;
inline constexpr int FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z;
inline constexpr int FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z;
inline constexpr int FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION;
}  // namespace RigidbodyConstraints

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    /// World point midway between the two surfaces.
    Vector3 point;
    /// Unit world normal pointing from the other collider towards the receiving one.
    Vector3 normal;
    /// Distance between the surfaces: negative when they overlap.
    float separation = 0;
};

/// What a ray cast again and again from a place that moves a little each time (a body looking
/// for the ground under it) keeps between casts: the collider it met last. See
/// PhysicsWorld::Raycast with a memory.
struct RayMemory {
    Ref<Collider> lastHit;
};

/// What OnCollisionEnter receives: the other side and where the two touched. The pointers are
/// valid during the call only; keep a Ref to hold on to them.
struct Collision {
    static constexpr int MAX_CONTACTS = 4;

    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's body (its own or its nearest ancestor's); null for static scenery.
    Rigidbody* rigidbody = nullptr;
    /// The receiving side's own collider.
    Collider* thisCollider = nullptr;
    /// Velocity of the receiving side relative to the other just before they met (own minus
    /// other). The bodies' own velocities already have the impact resolved when this arrives.
    Vector3 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint, MAX_CONTACTS> contacts{};

    std::span<const ContactPoint> Contacts() const { return {contacts.data(), static_cast<size_t>(contactCount)}; }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
    /// The other collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
};

/// The first thing a ray met. `collider` stays valid until the end of the frame.
struct RaycastHit {
    Vector3 point;
    /// Unit world normal of the surface hit.
    Vector3 normal;
    /// From the ray's origin to `point`.
    float distance = 0;
    Collider* collider = nullptr;

    /// The collider's body (its own or its nearest ancestor's), or null.
    Rigidbody* rigidbody() const;
    /// The collider's transform, or null without a hit.
    Transform* transform() const;
};

/// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    /// Half the size along each axis.
    Vector3 extents;

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

namespace detail {
/// What a backend collision object stands for: a collider of its own, or a body (whose shape
/// holds the colliders on the body's object). `owner` is the body that moves it, if any.
struct PhysicsTag {
    Collider* collider = nullptr;
    Rigidbody* owner = nullptr;
    bool trigger = false;
};
}  // namespace detail

}  // namespace mn
