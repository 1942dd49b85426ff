#pragma once
// Designer field types of the interface widgets: two-component vectors and enumerations that
// templates may write by name ("fillMethod": "Radial") or by number.
#include <array>
#include <string>
#include <utility>

#include "platform/math/Vector2.h"
#include "platform/scene/FieldTraits.h"

namespace mn {

/// [x, y] in templates.
template <>
struct FieldTraits<Vector2> : FieldTraitsBase<Vector2> {
    static Result<void> Read(const nlohmann::json& j, Vector2& out, FieldContext& ctx) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return ctx.Fail("expected [x, y] of numbers");
        out = {j[0].get<float>(), j[1].get<float>()};
        return {};
    }
};

/// Reads an enumeration from its name or its number; `Names` lists every value in order
/// (value i is named Names[i]).
template <class E, size_t N>
Result<void> ReadNamedEnum(const nlohmann::json& j, E& out, FieldContext& ctx,
                           const std::array<const char*, N>& names) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v >= 0 && v < static_cast<long long>(N)) {
            out = static_cast<E>(v);
            return {};
        }
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < N; ++i) {
            if (s == names[i]) {
                out = static_cast<E>(i);
                return {};
            }
        }
    }
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    return ctx.Fail("expected one of " + list + " or its number 0.." + std::to_string(N - 1));
}

}  // namespace mn
