#pragma once
// Crude measurements of generated sounds, written independently of the generator's own DSP:
// level, zero-crossing rate, the share of energy below a frequency (FFT), and pitch
// (autocorrelation). Samples are 16-bit PCM read back from the files.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace mn::test {

inline float ToUnit(int16_t s) { return float(s) / 32768.f; }

/// Root mean square, full scale = 1.
inline float Rms(const std::vector<int16_t>& s) {
    if (s.empty()) return 0.f;
    double sum = 0;
    for (int16_t v : s) sum += double(ToUnit(v)) * ToUnit(v);
    return float(std::sqrt(sum / double(s.size())));
}

/// Sign changes per second.
inline float ZeroCrossingRate(const std::vector<int16_t>& s, int rate) {
    if (s.size() < 2) return 0.f;
    size_t crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return float(crossings) * float(rate) / float(s.size() - 1);
}

/// Share (0..1) of the signal's energy in components below `hz`.
inline float EnergyBelow(const std::vector<int16_t>& s, int rate, float hz) {
    size_t n = 1;
    while (n < s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i) a[i] = ToUnit(s[i]);
    // Iterative radix-2 FFT: bit-reversal, then butterflies of growing span.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    double below = 0, total = 0;
    for (size_t k = 1; k <= n / 2; ++k) {
        const double e = std::norm(a[k]);
        total += e;
        if (double(k) * rate / double(n) < hz) below += e;
    }
    return total > 0 ? float(below / total) : 0.f;
}

/// Fundamental frequency (Hz) of the stretch from..to seconds, searched in lowHz..highHz by
/// normalised autocorrelation; the shortest period scoring within 90% of the best wins, so a
/// tone is not mistaken for its lower octave. 0 when nothing periodic is found.
inline float Pitch(const std::vector<int16_t>& s, int rate, float from, float to, float lowHz, float highHz) {
    const size_t begin = size_t(from * float(rate)), end = std::min(s.size(), size_t(to * float(rate)));
    const size_t minLag = size_t(float(rate) / highHz), maxLag = size_t(float(rate) / lowHz);
    if (end <= begin + maxLag * 2) return 0.f;
    std::vector<float> score(maxLag + 1, 0.f);
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = begin; i + lag < end; ++i) {
            const double x = ToUnit(s[i]), y = ToUnit(s[i + lag]);
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        score[lag] = (xx > 0 && yy > 0) ? float(xy / std::sqrt(xx * yy)) : 0.f;
    }
    const float best = *std::max_element(score.begin() + long(minLag), score.end());
    if (best < 0.3f) return 0.f;
    for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
        // Take the first true peak (not the slope down from lag 0) that comes close to the best.
        if (score[lag] >= 0.9f * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1])
            return float(rate) / float(lag);
    }
    return 0.f;
}

}  // namespace mn::test
