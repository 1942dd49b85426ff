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

/// An object's layer number. Reads as an int; every change of any object's layer is counted,
/// so what is worked out from layers (which colliders a query may find) knows when it has to
/// be worked out again.
class LayerNumber {
public:
    constexpr LayerNumber(int layer = 0) : _layer(layer) {}
    LayerNumber(const LayerNumber& other) = default;
    LayerNumber& operator=(const LayerNumber& other) { return *this = other._layer; }
    LayerNumber& operator=(int layer) {
        if (layer != _layer) {
            _layer = layer;
            ++_changes;
        }
        return *this;
    }
    operator int() const { return _layer; }

    /// Changes of layer made to any object so far.
    static uint64_t changes() { return _changes; }

private:
    int _layer;
    static inline uint64_t _changes = 0;
};

}  // namespace mn
