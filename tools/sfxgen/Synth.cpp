/*
 * Builds sound one sample at a time: noise and oscillators feed filters, envelopes scale the
 * result, and layers add it into a Buffer that is finally levelled and turned into 16-bit samples.
 * Noise, oscillators and filters carry state from call to call, so they need one call per sample,
 * in time order, while the envelopes are pure functions of time. Layers add instead of
 * overwriting, so they can overlap and go past 1 until Finish scales the peak. ToPcm belongs last,
 * because it cuts off whatever is still out of range.
 */
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace mn::sfx {
namespace {

// Correction of a unit step smeared over one sample either side of the jump (polyBLEP).
float StepCorrection(float t, float dt) {
    if (dt <= 0.f) return 0.f;
    // Just after the jump: t / dt runs from 0 to 1 and the correction from -1 up to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    // Just before the jump: (t - 1) / dt runs from -1 to 0 and the correction from 0 up to 1.
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

// The ceiling is 19845 Hz at 44100. Staying inside these limits keeps sin(w) above zero in the
// filter formulas, which they need for a stable filter.
float ClampFrequency(float freq) {
    return std::clamp(freq, 10.f, 0.45f * float(SAMPLE_RATE));
}

}  // namespace

// Zero and negative times are caught first, since a negative count would wrap to a huge size_t.
size_t SamplesIn(float seconds) {
    return seconds > 0.f ? size_t(std::lround(double(seconds) * SAMPLE_RATE)) : 0;
}

Buffer Silence(float seconds) { return Buffer(SamplesIn(seconds), 0.f); }

// ---------------------------------------------------------------------------------------------
Noise::Noise(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {
    // Stir the seed so that neighbouring seeds do not start with similar values.
    for (int i = 0; i < 8; ++i) White();
}

// A state of 0 would stay 0 for good, which is why the constructor replaces a zero seed. The
// division maps the largest state, 4294967295, to exactly 1.
float Noise::White() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return float(double(_state) / 2147483647.5 - 1.0);
}

// Takes one value from the same stream as White, so an extra draw shifts everything after it.
float Noise::Uniform(float lo, float hi) { return lo + (hi - lo) * 0.5f * (White() + 1.f); }

// ---------------------------------------------------------------------------------------------
float Osc::Advance(float freq) {
    const float before = _phase;
    // At most half a period per sample, and never backwards.
    _increment = std::clamp(freq / float(SAMPLE_RATE), 0.f, 0.5f);
    _phase += _increment;
    _phase -= std::floor(_phase);
    return before;
}

float Osc::Sine(float freq) { return std::sin(TWO_PI * Advance(freq)); }

float Osc::Saw(float freq) {
    const float p = Advance(freq);
    // The wave drops by 2 at the wrap. At p = 0 the correction is -1, giving -1 + 1 = 0, the
    // middle of the drop.
    return 2.f * p - 1.f - StepCorrection(p, _increment);
}

float Osc::Pulse(float freq, float duty) {
    const float p = Advance(freq);
    float v = p < duty ? 1.f : -1.f;
    v += StepCorrection(p, _increment);
    // Shifts the phase so that the falling edge lands on 0: with duty 0.25, p = 0.25 gives 1,
    // wrapped to 0.
    float down = p + 1.f - duty;
    down -= std::floor(down);
    v -= StepCorrection(down, _increment);
    // With duty 0.25 the mean is -0.5, so the output runs from -0.5 to 1.5.
    return v - (2.f * duty - 1.f);  // centred on zero whatever the duty
}

float Osc::Triangle(float freq) {
    const float p = Advance(freq);
    // Starts at 1 and reaches -1 at half a period. It has corners but no jumps, so it needs no
    // step correction.
    return 4.f * std::fabs(p - 0.5f) - 1.f;
}

// ---------------------------------------------------------------------------------------------
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 here spares Process the division. The delay values _z1 and _z2 are left
    // alone, so retuning in mid-sound does not restart the filter.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

// Coefficients after the well-known audio-EQ formulas; w is the centre in radians per sample.
void Biquad::SetLowPass(float freq, float q) {
    const double w = 2.0 * double(PI) * ClampFrequency(freq) / SAMPLE_RATE;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    Set((1 - c) * 0.5, 1 - c, (1 - c) * 0.5, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(float freq, float q) {
    const double w = 2.0 * double(PI) * ClampFrequency(freq) / SAMPLE_RATE;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    Set((1 + c) * 0.5, -(1 + c), (1 + c) * 0.5, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(float freq, float q) {
    const double w = 2.0 * double(PI) * ClampFrequency(freq) / SAMPLE_RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

float Biquad::Process(float x) {
    // The order matters: y needs the old _z1, and the new _z1 needs the old _z2.
    const double y = _b0 * x + _z1;
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return float(y);
}

void OnePole::SetCutoff(float freq) {
    // The share of the remaining distance covered per sample, about 0.157 for 1200 Hz.
    _a = 1.f - std::exp(-TWO_PI * ClampFrequency(freq) / float(SAMPLE_RATE));
}

float OnePole::Process(float x) {
    _y += _a * (x - _y);
    return _y;
}

// ---------------------------------------------------------------------------------------------
Wander::Wander(uint32_t seed, float rate) : _noise(seed) {
    _lp.SetLowPass(rate, 0.7071f);
    // Uniform white noise has variance 1/3; a second-order low-pass keeps about
    // 2.2 * rate / SAMPLE_RATE of it. Scale the result to an RMS of 0.4.
    const float keptVariance = (1.f / 3.f) * 2.2f * rate / float(SAMPLE_RATE);
    // For a rate of 25 Hz the gain comes to about 19.6.
    _gain = 0.4f / std::sqrt(keptVariance);
    // Let the filter settle so the signal does not start from a ramp at zero.
    for (size_t i = 0; i < SamplesIn(2.f / rate); ++i) _lp.Process(_noise.White());
}

// The limit sits at 2.5 times the intended RMS, so only rare peaks are cut.
float Wander::Next() { return std::clamp(_gain * _lp.Process(_noise.White()), -1.f, 1.f); }

// ---------------------------------------------------------------------------------------------
float Decay(float t, float tau) { return t < 0.f ? 0.f : std::exp(-t / tau); }

// With an attack of 0 the division is never reached. The decay counts from the end of the attack,
// so both parts meet at 1.
float AttackDecay(float t, float attack, float tau) {
    if (t < 0.f) return 0.f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float Gate(float t, float attack, float release, float length) {
    if (t < 0.f || t > length) return 0.f;
    float v = 1.f;
    if (attack > 0.f && t < attack) v = t / attack;
    // Taking the smaller value keeps the curve free of jumps when attack and release overlap.
    if (release > 0.f && t > length - release) v = std::min(v, (length - t) / release);
    return v;
}

// Moves by equal ratios in equal times: from 170 to 95 Hz the halfway point is about 127 Hz, not
// 132.5. Both frequencies must be above zero.
float Glide(float t, float duration, float f0, float f1) {
    const float u = duration > 0.f ? Saturate(t / duration) : 1.f;
    return f0 * std::pow(f1 / f0, u);
}

float Transpose(float freq, float semitones) { return freq * std::pow(2.f, semitones / 12.f); }

float Saturate(float x) { return std::clamp(x, 0.f, 1.f); }

float SoftClip(float x) { return std::tanh(x); }

// ---------------------------------------------------------------------------------------------
void AddThump(Buffer& out, float at, float f0, float f1, float glide, float tau, float gain) {
    Osc osc;
    const size_t start = SamplesIn(at);
    const size_t length = SamplesIn(tau * 7.f);  // exp(-7) is below 16-bit resolution
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const float t = TimeOf(i);
        // The oscillator accumulates phase, so the gliding pitch bends the wave without breaking
        // it.
        out[start + i] += gain * AttackDecay(t, 0.002f, tau) * osc.Sine(Glide(t, glide, f0, f1));
    }
}

void AddNoiseBurst(Buffer& out, Noise& noise, float at, float freq, float q, float attack, float tau,
                   float gain) {
    Biquad bp;
    bp.SetBandPass(freq, q);
    const size_t start = SamplesIn(at);
    const size_t length = SamplesIn(attack + tau * 7.f);
    // Band-passing keeps about freq / q of the noise band; make up the level so narrow
    // bursts are not lost next to wide ones.
    const float makeup = std::sqrt(std::clamp(q, 0.5f, 40.f)) * 1.5f;
    // Draws one noise value per sample written, so a burst cut off by the end of the buffer also
    // changes what the next user of this Noise gets.
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[start + i] += gain * makeup * AttackDecay(t, attack, tau) * bp.Process(noise.White());
    }
}

void Mix(Buffer& out, const Buffer& src, float at, float gain) {
    const size_t start = SamplesIn(at);
    for (size_t i = 0; i < src.size() && start + i < out.size(); ++i) out[start + i] += gain * src[i];
}

// ---------------------------------------------------------------------------------------------
void Finish(Buffer& buffer, float fadeIn, float fadeOut) {
    if (buffer.empty()) return;
    Biquad dc;
    dc.SetHighPass(20.f, 0.7071f);
    // Filtering comes before the fades, because its output need not end at zero, and the peak is
    // measured last because both steps change it.
    for (float& s : buffer) s = dc.Process(s);

    // In a buffer shorter than a fade, the fade shrinks to fit and the two may overlap.
    const size_t in = std::min(SamplesIn(fadeIn), buffer.size());
    const size_t out = std::min(SamplesIn(fadeOut), buffer.size());
    for (size_t i = 0; i < in; ++i) buffer[i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(in));
    for (size_t i = 0; i < out; ++i)
        buffer[buffer.size() - 1 - i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(out));

    float peak = 0.f;
    for (float s : buffer) peak = std::max(peak, std::fabs(s));
    // Pure silence has no peak to divide by.
    if (peak <= 0.f) return;
    const float target = std::pow(10.f, -1.f / 20.f);  // -1 dBFS
    for (float& s : buffer) s *= target / peak;
}

std::vector<int16_t> ToPcm(const Buffer& buffer) {
    std::vector<int16_t> pcm(buffer.size());
    // Rounds and clamps as a long before narrowing, so an overshoot sticks at the limit instead of
    // wrapping to the opposite sign.
    for (size_t i = 0; i < buffer.size(); ++i)
        pcm[i] = int16_t(std::clamp(std::lround(buffer[i] * 32767.f), -32768L, 32767L));
    return pcm;
}

}  // namespace mn::sfx
