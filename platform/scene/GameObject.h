#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace mn {

class Scene;

/// A scene object: a name, tag, layer, active flag, a transform, components and children.
/// Parents own their children; the scene owns its root objects.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    LayerNumber layer = 0;

    ~GameObject() override;

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }
    /// Template objects live outside the scene and never receive hooks.
    bool IsPrototype() const { return _prototype; }

    bool activeSelf() const { return _activeSelf; }
    /// Active itself and all its ancestors active. Kept up to date on activation, deactivation
    /// and re-parenting, so asking costs nothing.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Activating runs creation hooks not yet run and enable hooks; deactivating runs the
    /// disable hooks and ends the routines of every component below.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    GameObject* parent() const { return _parent; }
    size_t childCount() const { return _children.size(); }
    GameObject* GetChild(size_t i) const { return _children[i].get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    /// Child by name, or a path of names separated by '/'. Null when absent.
    GameObject* FindChild(const std::string& path) const;
    /// Path of names from the root object (or from `root`, exclusive) to this one.
    std::string PathFrom(const GameObject* root = nullptr) const;

    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// First component that is a T (derived types and interfaces included), or null.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Depth-first, self first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Self, then each ancestor in turn.
    template <class T>
    T* GetComponentInParent(bool includeInactive = true) const;

    /// Visits this object and its descendants depth-first, self first.
    template <class F>
    void VisitDepthFirst(F&& visit, bool includeInactive = true);

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene* scene, std::string name, bool prototype);

    Component* Attach(std::unique_ptr<Component> c, const TypeInfo& type);
    template <class T>
    void AppendComponents(std::vector<T*>& out, size_t query) const;
    template <class T>
    T* FindInChildren(bool includeInactive) const;
    /// Recomputes the hierarchy flag of this object and everything below it from the parent.
    void RefreshActiveInHierarchy();

    Scene* _scene;
    bool _prototype;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace mn

#include "platform/scene/GameObject.inl"
