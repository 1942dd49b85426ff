#pragma once
// Template members of GameObject and Component; included at the end of GameObject.h.
#include "platform/scene/TypeRegistry.h"

namespace mn {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = TypeRegistry::Get().Of<T>();
    return static_cast<T*>(Attach(std::unique_ptr<Component>(new T()), info));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (c->_destroyRequested) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (c->_destroyRequested) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class F>
void GameObject::VisitDepthFirst(F&& visit, bool includeInactive) {
    if (!includeInactive && !_activeSelf) return;
    visit(*this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->VisitDepthFirst(visit, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children) {
        if (!includeInactive && !child->_activeSelf) continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    const_cast<GameObject*>(this)->VisitDepthFirst(
        [&](GameObject& o) {
            auto part = o.GetComponents<T>();
            out.insert(out.end(), part.begin(), part.end());
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
Result<void> FieldTraits<Ref<T>>::Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
    out = Ref<T>();
    Ref<T>* slot = &out;
    std::string typeName;
    if constexpr (std::is_same_v<T, GameObject>) {
        typeName = "object";
    } else {
        typeName = detail::TypeNameOf(TypeRegistry::Get().Of<T>());
    }
    return detail::ReadReference(j, ctx, typeName, [slot](GameObject* o) {
        if constexpr (std::is_same_v<T, GameObject>) {
            *slot = Ref<T>(o);
            return true;
        } else if constexpr (std::is_same_v<T, Transform>) {
            *slot = Ref<T>(&o->transform());
            return true;
        } else {
            T* c = o->GetComponent<T>();
            if (!c) return false;
            *slot = Ref<T>(c);
            return true;
        }
    });
}

}  // namespace mn
