#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace mn {

/// The 32 named layers of the game. Layer 0 is "Default"; the others are named by the game's
/// data. A mask has bit n set for layer n.
class Layers {
public:
    static constexpr int COUNT = 32;
    static const std::string& Name(int layer);
    static void SetName(int layer, const std::string& name);
    /// Layer number of a name, or -1.
    static int FromName(const std::string& name);
    /// Mask of the named layers; unknown names add nothing.
    static uint32_t Mask(std::initializer_list<std::string> names);
    static uint32_t MaskOf(int layer) { return layer >= 0 && layer < COUNT ? (1u << layer) : 0u; }
    static constexpr uint32_t ALL = 0xffffffffu;
};

}  // namespace mn
