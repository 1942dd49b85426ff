#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mn {

/// One sequence of random numbers: a small PCG generator of our own, so a seed gives the same
/// sequence on every platform and standard library.
class RandomStream {
public:
    /// The whole generator state; save it to replay a stretch of the sequence.
    struct State {
        uint64_t value = 0;
        bool operator==(const State&) const = default;
    };

    constexpr explicit RandomStream(uint32_t seed = 1) : _state(SeededState(seed)) {}

    /// Restarts the sequence from seed.
    void Seed(uint32_t seed) { _state = SeededState(seed); }
    State GetState() const { return State{_state}; }
    void SetState(State state) { _state = state.value; }

    /// Next raw 32-bit value.
    uint32_t NextUInt();
    /// Uniform float in [0,1], both ends included.
    float Value();
    /// Uniform float between min and max, both included (either order).
    float Range(float min, float max);
    /// Uniform integer in [min, max): max is never returned; min when max <= min.
    int Range(int min, int max);

    /// Uniform point in the unit ball (length <= 1).
    Vector3 InsideUnitSphere();
    /// Uniform direction (length 1).
    Vector3 OnUnitSphere();
    /// Uniform point in the unit disc (length <= 1).
    Vector2 InsideUnitCircle();
    /// Uniform rotation.
    Quaternion Rotation();

private:
    // PCG32 (XSH-RR output) on one fixed stream.
    static constexpr uint64_t MULTIPLIER = 6364136223846793005ull;
    static constexpr uint64_t INCREMENT = 1442695040888963407ull;
    static constexpr uint64_t Step(uint64_t s) { return s * MULTIPLIER + INCREMENT; }
    static constexpr uint64_t SeededState(uint32_t seed) { return Step(Step(0) + seed); }

    uint64_t _state = 0;
};

/// The game's source of randomness, shared by the whole process (main thread only). Starts
/// seeded with 1, so unseeded runs repeat too.
///
/// Two streams: the game's own, for everything that changes what happens (start delays of
/// moving parts, the bonus offers, the map drawn), and `Cosmetic()`, for what is only seen or
/// heard (camera and head shakes, particles, the pitch and pick of a sound). An effect may then
/// draw as many numbers as it likes without moving any draw of the game.
class Random {
public:
    using State = RandomStream::State;

    /// Restarts both streams: the game's from seed, the cosmetic one from a seed made of it.
    static void Seed(uint32_t seed);
    /// The game stream's state (the cosmetic stream is left out: it changes nothing).
    static State GetState();
    static void SetState(State state);

    /// Next raw 32-bit value of the game stream.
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

    /// The stream for effects that are only seen or heard.
    static RandomStream& Cosmetic();
};

} // namespace mn
