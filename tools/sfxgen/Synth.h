#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks of the sound-effect generator: a seeded noise source, oscillators,
// resonant filters, envelopes and a few ready-made layers (thumps, noise bursts, grains).
// Everything works on mono float buffers at one sample rate, in the range -1..1.
namespace mn::sfx {

/// Sample rate of every generated effect, in Hz.
constexpr int SAMPLE_RATE = 44100;
/// Mono samples, nominally -1..1.
using Buffer = std::vector<float>;

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2.f * PI;

/// Seconds of sample index `i`.
inline float TimeOf(size_t i) { return float(i) / float(SAMPLE_RATE); }
/// Whole samples in `seconds` (never negative).
size_t SamplesIn(float seconds);
/// A silent buffer `seconds` long.
Buffer Silence(float seconds);

/// Deterministic white noise and uniform draws (xorshift32); the same seed gives the same stream.
class Noise {
public:
    explicit Noise(uint32_t seed);
    /// White noise, uniform in -1..1.
    float White();
    /// Uniform in lo..hi.
    float Uniform(float lo, float hi);

private:
    uint32_t _state;
};

/// Phase-accumulating oscillator; each call advances one sample at the given frequency (Hz).
/// Saw and pulse are band-limited with polynomial steps, so sweeps do not alias audibly.
class Osc {
public:
    explicit Osc(float phase = 0.f) : _phase(phase) {}
    float Sine(float freq);
    float Saw(float freq);
    /// Pulse wave; `duty` is the high fraction of a period (0.5 is a square).
    float Pulse(float freq, float duty = 0.5f);
    float Triangle(float freq);

private:
    float Advance(float freq);  ///< returns the phase before the step, moves to the next
    float _phase;               ///< 0..1
    float _increment = 0.f;     ///< phase step of the last sample
};

/// Second-order filter (transposed direct form II). Coefficients may change every sample,
/// which is how sweeps are made. Frequencies are clamped into 10 Hz .. 0.45 * sample rate.
class Biquad {
public:
    void SetLowPass(float freq, float q = 0.7071f);
    void SetHighPass(float freq, float q = 0.7071f);
    /// Band-pass with 0 dB gain at the centre; bandwidth is freq / q.
    void SetBandPass(float freq, float q);
    float Process(float x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    // Double precision: very low cutoffs (slow wanders, rumble) lose too much in float.
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

/// One-pole low-pass: a gentle 6 dB/octave slope, used for smoothing and rumble.
class OnePole {
public:
    void SetCutoff(float freq);
    float Process(float x);

private:
    float _a = 1.f;
    float _y = 0.f;
};

/// Smooth random control signal: white noise low-passed at `rate` Hz and rescaled to about -1..1.
class Wander {
public:
    Wander(uint32_t seed, float rate);
    float Next();

private:
    Noise _noise;
    Biquad _lp;
    float _gain;
};

// Envelopes and curves (t in seconds).
/// exp(-t / tau) for t >= 0, 0 before.
float Decay(float t, float tau);
/// Linear rise over `attack`, then exponential decay with time constant `tau`.
float AttackDecay(float t, float attack, float tau);
/// Linear rise over `attack`, flat, linear fall over `release` ending at `length`.
float Gate(float t, float attack, float release, float length);
/// Exponential glide from f0 at t = 0 to f1 at t = duration, held after.
float Glide(float t, float duration, float f0, float f1);
/// Frequency `semitones` above `freq`.
float Transpose(float freq, float semitones);
/// Linear interpolation.
inline float Lerp(float a, float b, float u) { return a + (b - a) * u; }
/// Clamped to 0..1.
float Saturate(float x);
/// Smooth saturation for "meaty" drive; unity slope at 0.
float SoftClip(float x);

// Layers, added into `out` starting at `at` seconds; anything past the end is cut.
/// Sine whose pitch glides from f0 to f1 over `glide` seconds, decaying with `tau`.
void AddThump(Buffer& out, float at, float f0, float f1, float glide, float tau, float gain);
/// Band-passed noise burst at `freq` (Q `q`), with a `attack` rise then `tau` decay.
void AddNoiseBurst(Buffer& out, Noise& noise, float at, float freq, float q, float attack, float tau,
                   float gain);
/// Adds `src` scaled by `gain` starting at `at` seconds.
void Mix(Buffer& out, const Buffer& src, float at, float gain);

/// Makes a buffer ready to save: removes DC, fades in over `fadeIn` and out over `fadeOut`
/// seconds so neither end clicks, then scales the peak to -1 dBFS.
void Finish(Buffer& buffer, float fadeIn = 0.002f, float fadeOut = 0.02f);
/// 16-bit samples, rounded and clamped.
std::vector<int16_t> ToPcm(const Buffer& buffer);

}  // namespace mn::sfx
