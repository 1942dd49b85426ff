#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class GameObject;
struct TypeInfo;

/// Where a field value comes from while a template is read, for errors and for references.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    /// File being read and JSON path of the value being read, e.g. "/children/0/components/Enemy/speed".
    std::string file;
    std::string path;

    Error Fail(const std::string& what) const { return Error{file + ": " + path + ": " + what}; }

    /// Runs `work` once the whole tree is built (references need every object to exist).
    virtual void Defer(std::function<Result<void>(FieldContext&)> work) = 0;
    /// An object of the template being read, by a path of names relative to its root
    /// ("." or "" is the root itself).
    virtual GameObject* ResolveObject(const std::string& relativePath) = 0;
    /// The root of another template, by resource path.
    virtual Result<GameObject*> LoadTemplate(const std::string& resourcePath) = 0;
};

/// Old object id to new object, for references inside a copied tree.
class RefRemap {
public:
    void Add(ObjectId from, Object* to) { _map[Key(from)] = to; }
    /// The copy of `id`, or null when `id` lies outside the copied tree.
    Object* Find(ObjectId id) const {
        auto it = _map.find(Key(id));
        return it == _map.end() ? nullptr : it->second;
    }

private:
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    std::unordered_map<uint64_t, Object*> _map;
};

/// How a field type is read from JSON, copied with its object and re-pointed after a copy.
/// Specialise for new field types.
template <class V, class Enable = void>
struct FieldTraits;

namespace detail {
Result<void> ReadFloat(const nlohmann::json& j, float& out, FieldContext& ctx);
Result<void> ReadVector3(const nlohmann::json& j, Vector3& out, FieldContext& ctx);
Result<void> ReadColor(const nlohmann::json& j, Color& out, FieldContext& ctx);
Result<void> ReadGradient(const nlohmann::json& j, Gradient& out, FieldContext& ctx);
/// Resolves a reference value: a relative path in the template, or {"template": "Path"}.
/// `accept` turns the object found into the referenced target (null: wrong type).
Result<void> ReadReference(const nlohmann::json& j, FieldContext& ctx, const std::string& typeName,
                           std::function<bool(GameObject*)> accept);
const std::string& TypeNameOf(const TypeInfo& info);
}  // namespace detail

template <class V>
struct FieldTraitsBase {
    static constexpr bool HasRefs = false;
    static void Copy(const V& from, V& to) { to = from; }
    static void Remap(V&, const RefRemap&) {}
};

template <>
struct FieldTraits<bool> : FieldTraitsBase<bool> {
    static Result<void> Read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false");
        out = j.get<bool>();
        return {};
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>
    : FieldTraitsBase<V> {
    static Result<void> Read(const nlohmann::json& j, V& out, FieldContext& ctx) {
        if (!j.is_number_integer()) return ctx.Fail("expected an integer");
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<V>::max())
                              : j.get<int64_t>() >= int64_t(std::numeric_limits<V>::min()) &&
                                    (std::is_unsigned_v<V> || j.get<int64_t>() <= int64_t(std::numeric_limits<V>::max()));
        if (!fits) return ctx.Fail("integer " + j.dump() + " is out of range");
        out = j.get<V>();
        return {};
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> : FieldTraitsBase<V> {
    static Result<void> Read(const nlohmann::json& j, V& out, FieldContext& ctx) {
        if (!j.is_number_integer()) return ctx.Fail("expected an integer (enumeration value)");
        out = static_cast<V>(j.get<int>());
        return {};
    }
};

template <>
struct FieldTraits<float> : FieldTraitsBase<float> {
    static Result<void> Read(const nlohmann::json& j, float& out, FieldContext& ctx) {
        return detail::ReadFloat(j, out, ctx);
    }
};

template <>
struct FieldTraits<std::string> : FieldTraitsBase<std::string> {
    static Result<void> Read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a string");
        out = j.get<std::string>();
        return {};
    }
};

template <>
struct FieldTraits<Vector3> : FieldTraitsBase<Vector3> {
    static Result<void> Read(const nlohmann::json& j, Vector3& out, FieldContext& ctx) {
        return detail::ReadVector3(j, out, ctx);
    }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quaternion> : FieldTraitsBase<Quaternion> {
    static Result<void> Read(const nlohmann::json& j, Quaternion& out, FieldContext& ctx) {
        Vector3 e;
        auto r = detail::ReadVector3(j, e, ctx);
        if (r) out = Quaternion::Euler(e);
        return r;
    }
};

template <>
struct FieldTraits<Color> : FieldTraitsBase<Color> {
    static Result<void> Read(const nlohmann::json& j, Color& out, FieldContext& ctx) {
        return detail::ReadColor(j, out, ctx);
    }
};

template <>
struct FieldTraits<Gradient> : FieldTraitsBase<Gradient> {
    static Result<void> Read(const nlohmann::json& j, Gradient& out, FieldContext& ctx) {
        return detail::ReadGradient(j, out, ctx);
    }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static constexpr bool HasRefs = FieldTraits<V>::HasRefs;
    static Result<void> Read(const nlohmann::json& j, std::vector<V>& out, FieldContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array");
        // Elements are read into their final place, since references resolve later.
        out.clear();
        out.resize(j.size());
        const std::string base = ctx.path;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path = base + "/" + std::to_string(i);
            auto r = FieldTraits<V>::Read(j[i], out[i], ctx);
            if (!r) {
                ctx.path = base;
                return r;
            }
        }
        ctx.path = base;
        return {};
    }
    static void Copy(const std::vector<V>& from, std::vector<V>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i]);
    }
    static void Remap(std::vector<V>& v, const RefRemap& remap) {
        for (auto& e : v) FieldTraits<V>::Remap(e, remap);
    }
};

/// References: "Path/To/Object" inside the template, or {"template": "Prefabs/Thing"}.
/// A component reference takes the first component of its type on the object found.
/// Caution: vectors of references must not be resized after reading (the reader keeps the slot).
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool HasRefs = true;
    static Result<void> Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx);
    static void Copy(const Ref<T>& from, Ref<T>& to) { to = from; }
    static void Remap(Ref<T>& r, const RefRemap& remap) {
        if (r.Id().IsNull()) return;
        if (Object* moved = remap.Find(r.Id())) r = Ref<T>(static_cast<T*>(moved));
    }
};

/// Plain structs with their own fields: a struct S declares
/// `static void Describe(StructFields<S>& f) { f.Field("name", &S::name); ... }`.
template <class S>
class StructFields {
public:
    struct Entry {
        std::string name;
        std::function<Result<void>(S&, const nlohmann::json&, FieldContext&)> read;
        std::function<void(S&, const RefRemap&)> remap;
    };
    template <class V>
    StructFields& Field(const std::string& name, V S::*member) {
        Entry e;
        e.name = name;
        e.read = [member](S& s, const nlohmann::json& j, FieldContext& ctx) {
            return FieldTraits<V>::Read(j, s.*member, ctx);
        };
        if constexpr (FieldTraits<V>::HasRefs) {
            e.remap = [member](S& s, const RefRemap& r) { FieldTraits<V>::Remap(s.*member, r); };
            hasRefs = true;
        }
        entries.push_back(std::move(e));
        return *this;
    }
    std::vector<Entry> entries;
    bool hasRefs = false;

    static const StructFields& Get() {
        static const StructFields fields = [] {
            StructFields f;
            S::Describe(f);
            return f;
        }();
        return fields;
    }
};

template <class S>
concept DescribedStruct = requires(StructFields<S>& f) { S::Describe(f); };

template <DescribedStruct S>
struct FieldTraits<S> {
    static constexpr bool HasRefs = true;  // checked per struct at run time
    static Result<void> Read(const nlohmann::json& j, S& out, FieldContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected an object");
        const auto& fields = StructFields<S>::Get();
        const std::string base = ctx.path;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.path = base + "/" + it.key();
            const typename StructFields<S>::Entry* entry = nullptr;
            for (const auto& e : fields.entries)
                if (e.name == it.key()) entry = &e;
            if (!entry) {
                auto err = ctx.Fail("unknown field '" + it.key() + "'");
                ctx.path = base;
                return err;
            }
            auto r = entry->read(out, it.value(), ctx);
            if (!r) {
                ctx.path = base;
                return r;
            }
        }
        ctx.path = base;
        return {};
    }
    static void Copy(const S& from, S& to) { to = from; }
    static void Remap(S& s, const RefRemap& remap) {
        for (const auto& e : StructFields<S>::Get().entries)
            if (e.remap) e.remap(s, remap);
    }
};

}  // namespace mn
