#pragma once
#include <vector>

#include "platform/math/Color.h"

namespace mn {

/// A colour ramp over time (usually 0..1): RGB from colour keys, opacity from alpha keys.
class Gradient {
public:
    struct ColorKey {
        Color color;   ///< only r, g, b are used
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    /// Replaces the keys; each list is sorted by time (keys at equal times keep their order).
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return _colorKeys; }
    const std::vector<AlphaKey>& alphaKeys() const { return _alphaKeys; }

    /// Colour at time t: each of RGB and alpha blends linearly between its surrounding keys and
    /// holds the first / last key outside their range. No colour keys: white; no alpha keys: 1.
    Color Evaluate(float t) const;

    /// Ramp from a at time 0 to b at time 1, alpha included.
    static Gradient TwoColor(Color a, Color b);

private:
    std::vector<ColorKey> _colorKeys;
    std::vector<AlphaKey> _alphaKeys;
};

} // namespace mn
