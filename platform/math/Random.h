#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mn {

/// The game's one source of randomness, shared by the whole process (main thread only).
/// A small PCG generator of our own, so a seed gives the same sequence on every platform and
/// standard library. Starts seeded with 1, so unseeded runs repeat too.
class Random {
public:
    /// The whole generator state; save it to replay a stretch of the sequence.
    struct State {
        uint64_t value = 0;
        bool operator==(const State&) const = default;
    };

    /// Restarts the sequence from seed.
    static void Seed(uint32_t seed);
    static State GetState();
    static void SetState(State state);

    /// Next raw 32-bit value.
    static uint32_t NextUInt();
    /// Uniform float in [0,1], both ends included.
    static float Value();
    /// Uniform float between min and max, both included (either order).
    static float Range(float min, float max);
    /// Uniform integer in [min, max): max is never returned; min when max <= min.
    static int Range(int min, int max);

    /// Uniform point in the unit ball (length <= 1).
    static Vector3 InsideUnitSphere();
    /// Uniform direction (length 1).
    static Vector3 OnUnitSphere();
    /// Uniform point in the unit disc (length <= 1).
    static Vector2 InsideUnitCircle();
    /// Uniform rotation.
    static Quaternion Rotation();
};

} // namespace mn
