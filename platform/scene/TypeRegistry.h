#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/scene/Argument.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

namespace mn {

/// One designer-set field of a component type: read from a template, copied with the object.
struct FieldInfo {
    std::string name;
    std::function<Result<void>(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<void(const Component& from, Component& to)> copy;
    /// Moves references that point into a copied tree onto the copy.
    std::function<void(Component&, const RefRemap&)> remap;
};

/// One operation that templates, key frames, event bindings and delayed calls may call by name.
struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Argument&)> call;
};

/// What the runtime knows of a component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    /// Tests whether a component is of this type (or derived from it).
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool hasUpdate = false;
    bool hasFixedStep = false;
    bool hasAfterUpdate = false;

    /// Field by name, this type first, then its bases.
    const FieldInfo* FindField(const std::string& fieldName) const;
    const OperationInfo* FindOperation(const std::string& operationName) const;
    /// Every field, base types' fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;
    bool IsA(const TypeInfo& other) const;
};

/// The process-wide table of component types by C++ type and by name.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// The type information of T, created on first use (with no fields) if T was never
    /// registered by name.
    template <class T>
    TypeInfo& Of();
    const TypeInfo* FindByName(const std::string& name) const;
    std::vector<const TypeInfo*> All() const;

    TypeInfo& Insert(std::type_index type);
    void Name(TypeInfo& info, const std::string& name);

private:
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> _byType;
    std::unordered_map<std::string, TypeInfo*> _byName;
};

namespace detail {
template <class T>
void FillHooks(TypeInfo& info) {
    // A type takes part in a per-frame moment only if it (or a base) overrides the hook.
    info.hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
    info.hasFixedStep = !std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>;
    info.hasAfterUpdate = !std::is_same_v<decltype(&T::OnAfterUpdate), void (Component::*)()>;
}

template <class M>
struct MemberFn;
template <class C, class R>
struct MemberFn<R (C::*)()> {
    using Arg = void;
};
template <class C, class R, class A>
struct MemberFn<R (C::*)(A)> {
    using Arg = std::decay_t<A>;
};

template <class A>
constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_void_v<A>) return ArgKind::None;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else static_assert(sizeof(A) == 0, "operations take no argument or one float, int, bool or string");
}

template <class A>
A ArgAs(const Argument& a) {
    if constexpr (std::is_same_v<A, float>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        if (auto* f = std::get_if<float>(&a)) return *f;
        return 0.f;
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* i = std::get_if<int>(&a)) return *i != 0;
        return false;
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&a)) return static_cast<A>(static_cast<int>(*f));
        return static_cast<A>(0);
    } else {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return std::string();
    }
}
}  // namespace detail

/// Describes one component type: `TypeBuilder<Enemy>("Enemy").Base<QLBehaviour>().Field(...)`.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(const std::string& name) : _info(TypeRegistry::Get().Of<T>()) {
        TypeRegistry::Get().Name(_info, name);
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.base = &TypeRegistry::Get().Of<B>();
        return *this;
    }

    /// A designer field: its name in templates and the member it fills.
    template <class V>
    TypeBuilder& Field(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member, name](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            return FieldTraits<V>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& from, Component& to) {
            FieldTraits<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member);
        };
        if constexpr (FieldTraits<V>::HasRefs) {
            f.remap = [member](Component& c, const RefRemap& remap) {
                FieldTraits<V>::Remap(static_cast<T&>(c).*member, remap);
            };
        }
        _info.fields.push_back(std::move(f));
        return *this;
    }

    /// An operation callable by name, with no argument or one float, int, bool or string.
    template <class M>
    TypeBuilder& Operation(const std::string& name, M method) {
        using A = typename detail::MemberFn<M>::Arg;
        OperationInfo op;
        op.name = name;
        op.arg = detail::ArgKindOf<A>();
        op.call = [method](Component& c, const Argument& a) {
            if constexpr (std::is_void_v<A>) {
                (static_cast<T&>(c).*method)();
            } else {
                (static_cast<T&>(c).*method)(detail::ArgAs<A>(a));
            }
        };
        _info.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& Info() { return _info; }

private:
    TypeInfo& _info;
};

template <class T>
TypeInfo& TypeRegistry::Of() {
    auto it = _byType.find(typeid(T));
    if (it != _byType.end()) return *it->second;
    TypeInfo& info = Insert(typeid(T));
    info.name = typeid(T).name();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    detail::FillHooks<T>(info);
    return info;
}

/// Registers a component type at start-up: MN_REGISTER_TYPE(Enemy) { type.Base<QLBehaviour>()...; }
#define MN_REGISTER_TYPE(T)                                                \
    static void MnDescribe_##T(::mn::TypeBuilder<T>& type);                \
    [[maybe_unused]] static const bool mnRegistered_##T = [] {             \
        ::mn::TypeBuilder<T> builder(#T);                                  \
        MnDescribe_##T(builder);                                           \
        return true;                                                       \
    }();                                                                   \
    static void MnDescribe_##T([[maybe_unused]] ::mn::TypeBuilder<T>& type)

}  // namespace mn

// Reference fields resolve through GameObject; make it complete for every registration.
#include "platform/scene/GameObject.h"
