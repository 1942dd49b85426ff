#pragma once
#include <string>
#include <variant>

namespace mn {

/// The argument of an operation called by name: none, or one float, int, bool or string.
using Argument = std::variant<std::monostate, float, int, bool, std::string>;

enum class ArgKind { None = 0, Float = 1, Int = 2, Bool = 3, String = 4 };

inline ArgKind KindOf(const Argument& a) { return static_cast<ArgKind>(a.index()); }

inline const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Float: return "float";
        case ArgKind::Int: return "int";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "string";
    }
    return "?";
}

}  // namespace mn
