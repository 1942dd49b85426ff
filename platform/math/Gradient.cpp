#include "platform/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace mn {
namespace {

/// Index of the first key later than t, so keys[i - 1] <= t < keys[i]; 0 when t lies before all
/// keys (NaN counts as before), size when at or after the last. At a time shared by several keys
/// (a hard step) the last of them wins.
template <class Key>
size_t SpanEnd(const std::vector<Key>& keys, float t) {
    if (std::isnan(t) || t < keys.front().time) return 0;
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

} // namespace

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!_colorKeys.empty()) {
        size_t i = SpanEnd(_colorKeys, t);
        Color c;
        if (i == 0) {
            c = _colorKeys.front().color;
        } else if (i == _colorKeys.size()) {
            c = _colorKeys.back().color;
        } else {
            // prev.time <= t < next.time, so the span has a non-zero length.
            const ColorKey& prev = _colorKeys[i - 1];
            const ColorKey& next = _colorKeys[i];
            c = Color::Lerp(prev.color, next.color, (t - prev.time) / (next.time - prev.time));
        }
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!_alphaKeys.empty()) {
        size_t i = SpanEnd(_alphaKeys, t);
        if (i == 0) {
            out.a = _alphaKeys.front().alpha;
        } else if (i == _alphaKeys.size()) {
            out.a = _alphaKeys.back().alpha;
        } else {
            const AlphaKey& prev = _alphaKeys[i - 1];
            const AlphaKey& next = _alphaKeys[i];
            out.a = Mathf::Lerp(prev.alpha, next.alpha, (t - prev.time) / (next.time - prev.time));
        }
    }
    return out;
}

Gradient Gradient::TwoColor(Color a, Color b) {
    Gradient g;
    g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
    return g;
}

} // namespace mn
