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

namespace detail {
/// The component as a T (a base class or interface of it included), or null: a look-up in the
/// table of the component's own type, by the number of T.
template <class T>
T* As(Component& c, size_t query) {
    if constexpr (std::is_same_v<T, Component>) return &c;
    else return c.Type().template CastAt<T>(query, c);
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    const size_t query = TypeRegistry::IndexOf<T>();
    for (const auto& c : _components) {
        if (c->_destroyRequested) continue;
        if (T* t = detail::As<T>(*c, query)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::AppendComponents(std::vector<T*>& out, size_t query) const {
    for (const auto& c : _components) {
        if (c->_destroyRequested) continue;
        if (T* t = detail::As<T>(*c, query)) out.push_back(t);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out, TypeRegistry::IndexOf<T>());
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
    return FindInChildren<T>(includeInactive);
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children) {
        if (!includeInactive && !child->_activeSelf) continue;
        if (T* t = child->FindInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    const size_t query = TypeRegistry::IndexOf<T>();
    const_cast<GameObject*>(this)->VisitDepthFirst([&](GameObject& o) { o.AppendComponents(out, query); },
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
