#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/scene/Layers.h"

namespace mn {

/// Which layers collide with which: a symmetric 32 x 32 table, every pair colliding by default.
/// It decides contacts and triggers between objects; queries use their own layer masks.
class CollisionMatrix {
public:
    CollisionMatrix() { _masks.fill(Layers::ALL); }

    /// Makes layers a and b collide or pass through each other (both directions).
    void Set(int a, int b, bool collide);
    bool Get(int a, int b) const;
    /// Mask of the layers that `layer` collides with.
    uint32_t MaskOf(int layer) const { return Valid(layer) ? _masks[static_cast<size_t>(layer)] : 0u; }

    /// Reads {"ignore": [["Enemy", "Ragdoll"], ...]}: every listed pair passes through, every
    /// other pair collides. Layers are names (see Layers) or numbers. `source` names the data in
    /// errors.
    static Result<CollisionMatrix> FromJson(const nlohmann::json& j, const std::string& source = "collision matrix");

    friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

private:
    static bool Valid(int layer) { return layer >= 0 && layer < Layers::COUNT; }
    std::array<uint32_t, Layers::COUNT> _masks;
};

}  // namespace mn
