/*
 * Folds a scene into one 64-bit number: a single running hash passes by reference through each
 * root's tree, so the order of the walk counts as well as the values.
 */
#include "autoplay/StateDigest.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace mn {

namespace {
// FNV-1a, 64 bits.
constexpr uint64_t OFFSET = 1469598103934665603ull;
constexpr uint64_t PRIME = 1099511628211ull;

void Mix(uint64_t& h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        // Unsigned overflow wraps, keeping the product modulo 2^64.
        h *= PRIME;
    }
}

void MixObject(uint64_t& h, const GameObject& o) {
    Mix(h, o.name.data(), o.name.size() + 1);  // the terminator keeps "ab"+"c" apart from "a"+"bc"
    const unsigned char active = o.activeSelf() ? 1 : 0;
    Mix(h, &active, 1);
    const Vector3 p = o.transform().position();
    // A coordinate of 1.2344 goes in as 1234; NaN or infinity goes in as -1, since llround gives
    // no specified result for them.
    for (float v : {p.x, p.y, p.z}) {
        // Millimetres; -0 and 0 alike.
        const long long mm = std::isfinite(v) ? std::llround(static_cast<double>(v) * 1000.0) : -1ll;
        Mix(h, &mm, sizeof mm);
    }
    for (const auto& child : o.children()) MixObject(h, *child);
}
}  // namespace

uint64_t StateDigest(const Scene& scene) {
    uint64_t h = OFFSET;
    for (const auto& root : scene.roots()) MixObject(h, *root);
    return h;
}

std::string DigestHex(uint64_t digest) {
    // Sixteen digits and the terminator; zero padding keeps the width fixed, so 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace mn
