#pragma once
#include <cstdint>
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
    /// True when this type is `other` or derives from it (through the registered bases).
    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }

    /// Dense number of this type among every type asked about (see TypeRegistry::IndexOf).
    int index = -1;

    /// `c`, whose exact type this is, as a T (a base class or an interface of it), or null;
    /// `query` is TypeRegistry::IndexOf<T>(). The answer is the same for every instance of a
    /// type, so it is learnt once per pair of types and then read from a table.
    template <class T>
    T* CastAt(size_t query, Component& c) const {
        const int32_t offset = query < _casts.size() ? _casts[query] : kUnknown;
        if (offset == kNotA) return nullptr;
        if (offset != kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
        return static_cast<T*>(Found(query, c, dynamic_cast<T*>(&c)));
    }

private:
    static constexpr int32_t kUnknown = INT32_MAX;
    static constexpr int32_t kNotA = INT32_MIN;
    /// Per asked type index: kUnknown, kNotA, or the byte offset of the T within the object.
    mutable std::vector<int32_t> _casts;
    /// Remembers the answer for one asked type, learnt from one instance, and returns `found`.
    void* Found(size_t query, const Component& c, void* found) const;
};

/// The process-wide table of component types by C++ type and by name.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// The type information of T, created on first use (with no fields) if T was never
    /// registered by name.
    template <class T>
    TypeInfo& Of();
    /// Same as Of<T>(), looked up once per type and then remembered.
    template <class T>
    static const TypeInfo& Cached() {
        static const TypeInfo& info = Get().Of<T>();
        return info;
    }
    const TypeInfo* FindByName(const std::string& name) const;
    std::vector<const TypeInfo*> All() const;
    /// Every known type, named or not (bases known only from a registration included).
    std::vector<const TypeInfo*> Every() const;

    TypeInfo& Insert(std::type_index type);
    /// A dense number standing for T in look-ups: its type's index for component types, one
    /// of its own for interfaces that are not components.
    template <class T>
    static size_t IndexOf();
    void Name(TypeInfo& info, const std::string& name);

private:
    int _nextIndex = 0;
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

template <class T>
size_t TypeRegistry::IndexOf() {
    if constexpr (std::is_base_of_v<Component, T>) {
        static const size_t index = static_cast<size_t>(Cached<T>().index);
        return index;
    } else {
        static const size_t index = static_cast<size_t>(Get()._nextIndex++);
        return index;
    }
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
