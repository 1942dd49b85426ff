/*
 * Builds the object tree a Scene drives: construction, activation, lookup by name and attaching
 * components. Active state is cached, so code that changes an own flag or a parent link has to
 * call RefreshActiveInHierarchy before the cache is read. SetActive leaves running hooks to the
 * scene, while Attach runs those of the one component it adds; neither runs hooks for a prototype.
 */
#include "platform/scene/GameObject.h"

#include "platform/base/Assert.h"
#include "platform/scene/Scene.h"

namespace mn {

GameObject::GameObject(Scene* scene, std::string objectName, bool prototype)
    : name(std::move(objectName)), _scene(scene), _prototype(prototype) {
    // The transform does not pass through Attach, so its back pointer and type are set here; being
    // marked created, it gets no OnCreate from ActivateTree.
    auto t = std::make_unique<Transform>();
    t->_gameObject = this;
    t->_type = &TypeRegistry::Get().Of<Transform>();
    t->_created = true;
    _transform = t.get();
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components: every slot is freed, so every handle reads empty.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so the walk must go from parent to child.
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    for (const auto& child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Read before the refresh; under an inactive parent both readings are false and no hook runs.
    const bool wasActive = activeInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    if (_prototype || !_scene) return;
    _scene->NoteStructureChange();
    const bool isActive = activeInHierarchy();
    if (!wasActive && isActive) _scene->ActivateTree(*this);
    if (wasActive && !isActive) _scene->DeactivateTree(*this);
}

GameObject* GameObject::FindChild(const std::string& path) const {
    if (path.empty() || path == ".") return const_cast<GameObject*>(this);
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& child : _children) {
        if (child->name != head) continue;
        if (slash == std::string::npos) return child.get();
        // For "a/b" this searches "b" below each child named "a", so a namesake without "b" does
        // not end the search.
        if (GameObject* found = child->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string GameObject::PathFrom(const GameObject* root) const {
    std::string path = name;
    for (const GameObject* o = _parent; o && o != root; o = o->_parent) path = o->name + "/" + path;
    return path;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    MN_ASSERT(type.create, "component type cannot be created by name");
    return Attach(type.create(), type);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_type = &type;
    _components.push_back(std::move(c));
    if (!_prototype && _scene) {
        _scene->RegisterComponent(*raw);
        if (activeInHierarchy()) {
            raw->_created = true;
            raw->OnCreate();
            // OnCreate may have disabled the component or deactivated the object, so the state is
            // read again.
            if (raw->_enabled && !raw->_enabledNotified && !raw->_destroyRequested && activeInHierarchy()) {
                raw->_enabledNotified = true;
                _scene->QueueFirstFrame(*raw);
                raw->OnEnabled();
            }
        }
    }
    return raw;
}

}  // namespace mn
