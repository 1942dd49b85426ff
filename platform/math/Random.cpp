#include "platform/math/Random.h"

#include <algorithm>
#include <cmath>

namespace mn {
namespace {

// The cosmetic stream's seed is the game's, mixed, so the two sequences do not run in step.
constexpr uint32_t COSMETIC_MIX = 0x9E3779B9u;

constinit RandomStream g_game(1);
constinit RandomStream g_cosmetic(1 ^ COSMETIC_MIX);

} // namespace

uint32_t RandomStream::NextUInt() {
    uint64_t old = _state;
    _state = Step(old);
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float RandomStream::Value() {
    // 24 bits fill a float mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomStream::Range(float min, float max) {
    float t = Value();
    if (t == 0.0f) return min;
    if (t == 1.0f) return max;
    // In double so that wide ranges do not overflow; the clamp keeps rounding inside the bounds.
    double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
    float r = static_cast<float>(v);
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Reject the low values that would make some results more likely than others.
    uint32_t threshold = (0u - span) % span;
    uint32_t r;
    do {
        r = NextUInt();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + (r % span));
}

// The shapes below are drawn by rejection from a cube (square, 4D box) and only use sqrt, which
// rounds the same everywhere, so they repeat bit for bit across platforms.

Vector3 RandomStream::InsideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 RandomStream::OnUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float sqr = v.SqrMagnitude();
        if (sqr <= 1.0f && sqr > 1e-4f) return v / std::sqrt(sqr);
    }
}

Vector2 RandomStream::InsideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Quaternion RandomStream::Rotation() {
    // A uniform direction in 4D is a uniform rotation.
    for (;;) {
        Quaternion q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float sqr = Quaternion::Dot(q, q);
        if (sqr <= 1.0f && sqr > 1e-4f) {
            float inv = 1.0f / std::sqrt(sqr);
            return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
        }
    }
}

void Random::Seed(uint32_t seed) {
    g_game.Seed(seed);
    g_cosmetic.Seed(seed ^ COSMETIC_MIX);
}
Random::State Random::GetState() { return g_game.GetState(); }
void Random::SetState(State state) { g_game.SetState(state); }
uint32_t Random::NextUInt() { return g_game.NextUInt(); }
float Random::Value() { return g_game.Value(); }
float Random::Range(float min, float max) { return g_game.Range(min, max); }
int Random::Range(int min, int max) { return g_game.Range(min, max); }
Vector3 Random::InsideUnitSphere() { return g_game.InsideUnitSphere(); }
Vector3 Random::OnUnitSphere() { return g_game.OnUnitSphere(); }
Vector2 Random::InsideUnitCircle() { return g_game.InsideUnitCircle(); }
Quaternion Random::Rotation() { return g_game.Rotation(); }
RandomStream& Random::Cosmetic() { return g_cosmetic; }

} // namespace mn
