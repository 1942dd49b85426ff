#pragma once
#include <cstdint>

namespace mn {

/// What a command asks a controlled enemy to do; an interaction held by the enemy may refuse some.
enum class PlayerActions : int32_t { None = 0, Move = 1, Jump = 2, Scale = 4, Attack = 8, Interact = 16 };

constexpr PlayerActions operator|(PlayerActions a, PlayerActions b) {
    return static_cast<PlayerActions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasAny(PlayerActions set, PlayerActions flags) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flags)) != 0;
}

}  // namespace mn
