/*
 * Samples a keyed curve at a clip time, and turns the time since a state started into that clip
 * time.
 */
#include "platform/animation/AnimationClip.h"

#include <cmath>

namespace mn {

Vector3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Curves hold a handful of keys; a linear scan beats anything cleverer.
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& b = keys[i];
        if (time > b.time) continue;
        const CurveKey& a = keys[i - 1];
        const float span = b.time - a.time;
        // With keys at 1 s and 3 s, time 1.5 gives (1.5 - 1) / 2 = 0.25.
        const float t = span > 0 ? (time - a.time) / span : 1.0f;
        return Vector3::LerpUnclamped(a.value, b.value, t);
    }
    return keys.back().value;
}

float AnimationClip::ClipTime(double elapsed) const {
    if (elapsed <= 0) return 0;
    if (!loop) return elapsed >= length ? length : static_cast<float>(elapsed);
    // A 2 second loop maps 5 seconds to 1, and exactly 2 seconds to 0.
    const double wrapped = std::fmod(elapsed, static_cast<double>(length));
    return static_cast<float>(wrapped < 0 ? 0 : wrapped);
}

}  // namespace mn
