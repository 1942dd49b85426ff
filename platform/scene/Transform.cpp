/*
 * Keeps each object's local placement and derives its world placement on demand. Setters store a
 * local value and mark the subtree stale; world getters go through Refresh, which pulls fresh
 * values down from the parent chain. World setters convert their input into the parent's space and
 * then use the local setters, so the local values are the source of truth. Re-parenting and
 * reordering move the owning pointer between child lists or the scene's root list.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Assert.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace mn {

void Transform::MarkStale() {
    // Invariant: below a stale transform every transform is stale, so the walk can stop early.
    if (_stale) return;
    _stale = true;
    for (const auto& child : gameObject().children()) child->transform().MarkStale();
}

// Refreshes the parent before clearing its own flag, so a fresh transform has fresh ancestors.
// MarkStale's early return depends on that. Const readers write the mutable cache here.
void Transform::Refresh() const {
    if (!_stale) return;
    const GameObject* p = gameObject().parent();
    if (p) {
        const Transform& pt = p->transform();
        pt.Refresh();
        // A parent at (10,0,0) with scale 2 and no rotation puts a child at local (1,0,0) at world
        // (12,0,0).
        _worldPosition = pt._world.MultiplyPoint3x4(_localPosition);
        _worldRotation = (pt._worldRotation * _localRotation).Normalized();
        // Scales multiply per axis, so skew shows up only in the matrix.
        _worldScale = Vector3::Scale(pt._worldScale, _localScale);
        _world = pt._world * Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _world = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    }
    _stale = false;
}

namespace {
/// The same value to the bit (a zero's sign included): setting it again changes nothing, and
/// the world placements below, computed from it, stay right.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Unlike ==, this tells 0.0 from -0.0 and accepts a NaN with identical bits as unchanged.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(_localPosition, p)) return;
    _localPosition = p;
    MarkStale();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized before the comparison because the stored rotation is normalized too.
    const Quaternion n = q.Normalized();
    if (SameBits(_localRotation, n)) return;
    _localRotation = n;
    MarkStale();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(_localScale, s)) return;
    _localScale = s;
    MarkStale();
}

Vector3 Transform::position() const {
    Refresh();
    return _worldPosition;
}

Quaternion Transform::rotation() const {
    Refresh();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return _worldScale;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return _world;
}

void Transform::SetPosition(const Vector3& p) {
    const GameObject* parentObject = gameObject().parent();
    // For a parent at x = 10 with scale 2 and no rotation, world x = 14 is stored as local x = 2.
    SetLocalPosition(parentObject ? parentObject->transform().InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    const GameObject* parentObject = gameObject().parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parentObject ? Quaternion::Inverse(parentObject->transform().rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vector3& direction) {
    // The limit is on squared length: a direction shorter than about 1e-6 gives no usable heading,
    // and the rotation stays as it was.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return localToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Refresh();
    // Undo translation, rotation, then scale (cheaper and steadier than inverting the matrix).
    Vector3 v = Quaternion::Inverse(_worldRotation) * (world - _worldPosition);
    // An axis with zero world scale has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {safeDiv(v.x, _worldScale.x), safeDiv(v.y, _worldScale.y), safeDiv(v.z, _worldScale.z)};
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    // Only rotation is undone, so position and scale have no effect on the result.
    return Quaternion::Inverse(rotation()) * world;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool local) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (local) SetLocalRotation(_localRotation * r);
    else SetRotation(r * rotation());
}

void Transform::Translate(const Vector3& delta, bool local) {
    // A local delta is rotated but not scaled: (0,0,1) moves one world unit along forward whatever
    // the object's scale.
    SetPosition(position() + (local ? TransformDirection(delta) : delta));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    // Choosing the current parent again does nothing, so the sibling order stays too.
    if (target == self.parent()) return;
    // IsChildOf counts the object itself, so this also rejects parenting to itself.
    MN_ASSERT(!newParent || !newParent->IsChildOf(*this), "cannot parent an object under itself");
    MN_ASSERT(self.IsPrototype() == (target ? target->IsPrototype() : self.IsPrototype()),
              "cannot mix template and scene objects");
    // World values and activity must be read before the move, because Refresh follows the parent
    // pointer.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = self.activeInHierarchy();

    // Holds ownership between the two lists; the object would be destroyed if its old slot were
    // erased without this.
    std::unique_ptr<GameObject> owned;
    if (GameObject* old = self.parent()) {
        auto& siblings = old->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &self; });
        owned = std::move(*it);
        siblings.erase(it);
    } else {
        MN_ASSERT(self.scene(), "a root template object cannot be re-parented");
        owned = self.scene()->Detach(self);
    }
    self._parent = target;
    // The object becomes the last sibling in its new list.
    if (target) target->_children.push_back(std::move(owned));
    else self.scene()->_roots.push_back(std::move(owned));
    self.RefreshActiveInHierarchy();
    if (Scene* scene = self.scene(); scene && !self.IsPrototype()) scene->NoteStructureChange();

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis gives 0.
        const Vector3 ps = target ? target->transform().lossyScale() : Vector3::One();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    } else {
        // The local values are unchanged but the parent is new. MarkStale returns at once on a
        // stale transform, so the flag is cleared to make it walk the subtree.
        _stale = false;
        MarkStale();
    }

    // Runs after the placement is final, and only when activity really changed: moving between two
    // active parents triggers neither call.
    if (!self.IsPrototype() && self.scene()) {
        const bool isActive = self.activeInHierarchy();
        if (!wasActive && isActive) self.scene()->ActivateTree(self);
        if (wasActive && !isActive) self.scene()->DeactivateTree(self);
    }
}

size_t Transform::childCount() const { return gameObject().childCount(); }

Transform* Transform::GetChild(size_t index) const {
    MN_ASSERT(index < gameObject().childCount(), "child index out of range");
    return &gameObject().GetChild(index)->transform();
}

Transform* Transform::Find(const std::string& path) const {
    GameObject* o = gameObject().FindChild(path);
    return o ? &o->transform() : nullptr;
}

size_t Transform::GetSiblingIndex() const {
    const GameObject& self = gameObject();
    if (const GameObject* p = self.parent()) {
        for (size_t i = 0; i < p->childCount(); ++i)
            if (p->GetChild(i) == &self) return i;
    } else if (self.scene()) {
        const auto& roots = self.scene()->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == &self) return i;
    }
    // Reached when the object has neither a parent nor a scene.
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    GameObject& self = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (GameObject* p = self.parent()) list = &p->_children;
    else if (self.scene()) list = &self.scene()->_roots;
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& c) { return c.get() == &self; });
    auto owned = std::move(*it);
    list->erase(it);
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Larger
    // values are clamped to the end.
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this object, so a transform counts as a child of itself.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (o == &ancestor.gameObject()) return true;
    return false;
}

}  // namespace mn
