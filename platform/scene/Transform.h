#pragma once
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace mn {

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// World values are derived and cached; setting any local value marks the subtree stale.
class Transform : public Component {
public:
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    /// Local Euler angles in degrees, each read back in 0..360.
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    /// World scale, ignoring skew from rotated non-uniform parents.
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    /// Turns the object so that its forward axis is `direction` (world).
    void SetForward(const Vector3& direction);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;

    /// Turns the object so that its forward axis points at `target`.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
    /// Rotates by Euler angles, in the object's own axes (`local` true) or the world's.
    void Rotate(const Vector3& eulerDegrees, bool local = true);
    void Translate(const Vector3& delta, bool local = true);

    Transform* parent() const;
    /// Re-parents; with `keepWorld` the world placement stays, otherwise the local one does.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    Transform* Find(const std::string& path) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkStale();
    void Refresh() const;

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();

    mutable bool _stale = true;
    mutable Matrix4x4 _world;
    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Vector3 _worldScale = Vector3::One();
};

}  // namespace mn
