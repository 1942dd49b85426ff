// Things breaking and blowing up: crates, walls, explosions, the meteor and thunder.
#include <cmath>

#include "tools/sfxgen/EffectRecipes.h"

namespace mn::sfx::recipes {
namespace {

// Pieces falling and bouncing: `count` short band-passed bursts between `from` and `to`
// seconds, bunched towards the start and getting quieter, in the band lowFreq..highFreq.
struct Rubble {
    int count;
    float from, to;
    float lowFreq, highFreq;
    float minTau, maxTau;
    float gain;
};

void AddRubble(Buffer& out, Noise& noise, const Rubble& r) {
    for (int k = 0; k < r.count; ++k) {
        const float u = noise.Uniform(0.f, 1.f);
        const float at = r.from + (r.to - r.from) * u * u;
        // Log-uniform frequency: as many low pieces as high ones to the ear.
        const float freq = r.lowFreq * std::pow(r.highFreq / r.lowFreq, noise.Uniform(0.f, 1.f));
        const float gain = r.gain * noise.Uniform(0.3f, 1.f) * std::pow(1.f - u, 1.5f);
        AddNoiseBurst(out, noise, at, freq, noise.Uniform(3.f, 10.f), 0.0005f,
                      noise.Uniform(r.minTau, r.maxTau), gain);
    }
}

// The tail of a blast: noise through a low-pass that closes from `openFreq` to `closedFreq`,
// with a slow random swell so it rolls instead of hissing evenly.
void AddBlastTail(Buffer& out, uint32_t seed, float at, float openFreq, float closedFreq, float tau, float gain) {
    Noise noise(seed);
    Wander roll(seed + 1u, 6.f);
    Biquad lp;
    const size_t start = SamplesIn(at);
    for (size_t i = 0; start + i < out.size(); ++i) {
        const float t = TimeOf(i);
        lp.SetLowPass(Glide(t, 4.f * tau, openFreq, closedFreq), 0.8f);
        out[start + i] += gain * AttackDecay(t, 0.005f, tau) * (0.75f + 0.25f * roll.Next()) * lp.Process(noise.White());
    }
}

// Deep rumble: white noise through two low-passes (12 + 12 dB/octave) under an envelope.
void AddRumble(Buffer& out, uint32_t seed, float at, float cutoff, float attack, float tau, float wanderRate,
               float gain) {
    Noise noise(seed);
    Wander roll(seed + 1u, wanderRate);
    Biquad lp1, lp2;
    lp1.SetLowPass(cutoff, 0.7f);
    lp2.SetLowPass(cutoff, 0.7f);
    // Two low-passes keep only a sliver of the noise power; make up for it.
    const float makeup = 0.5f * std::sqrt(float(SAMPLE_RATE) / cutoff);
    const size_t start = SamplesIn(at);
    for (size_t i = 0; start + i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float swell = 0.55f + 0.45f * roll.Next();
        out[start + i] += gain * makeup * AttackDecay(t, attack, tau) * swell * lp2.Process(lp1.Process(noise.White()));
    }
}

}  // namespace

Buffer CrateBreak() {
    Buffer b = Silence(0.85f);
    Noise noise(61);
    // The crack: broadband snaps ringing the planks' own resonances (a small modal bank).
    Buffer snap = Silence(0.85f);
    const float snaps[][2] = {{0.f, 1.f}, {0.022f, 0.7f}, {0.047f, 0.5f}};
    for (const auto& s : snaps) {
        for (size_t i = SamplesIn(s[0]); i < SamplesIn(s[0] + 0.03f); ++i)
            snap[i] += s[1] * AttackDecay(TimeOf(i) - s[0], 0.0005f, 0.005f) * noise.White();
    }
    const float modes[][3] = {  // Hz, Q, gain
        {210.f, 12.f, 1.0f}, {470.f, 15.f, 0.9f}, {830.f, 18.f, 0.8f},
        {1290.f, 20.f, 0.6f}, {1900.f, 22.f, 0.5f}, {2700.f, 25.f, 0.35f},
    };
    for (const auto& m : modes) {
        Biquad mode;
        mode.SetBandPass(m[0], m[1]);
        for (size_t i = 0; i < b.size(); ++i) b[i] += 3.f * m[2] * mode.Process(snap[i]);
    }
    Mix(b, snap, 0.f, 0.5f);
    AddNoiseBurst(b, noise, 0.f, 4000.f, 1.5f, 0.0005f, 0.015f, 0.5f);  // splinters
    // Boards and splinters clattering down.
    AddRubble(b, noise, {40, 0.06f, 0.72f, 700.f, 3500.f, 0.004f, 0.012f, 0.5f});
    for (int k = 0; k < 5; ++k) {
        const float at = noise.Uniform(0.08f, 0.5f);
        AddThump(b, at, noise.Uniform(150.f, 300.f), 120.f, 0.02f, 0.02f, noise.Uniform(0.15f, 0.3f));
    }
    Finish(b, 0.0005f, 0.04f);
    return b;
}

Buffer WallBreak() {
    Buffer b = Silence(1.9f);
    Noise noise(71);
    // The blow that brings it down: a deep thud, a dull crack, then tons of stone.
    AddThump(b, 0.f, 70.f, 38.f, 0.15f, 0.18f, 1.f);
    AddNoiseBurst(b, noise, 0.f, 1200.f, 0.8f, 0.001f, 0.02f, 0.6f);
    AddNoiseBurst(b, noise, 0.f, 350.f, 1.f, 0.002f, 0.08f, 0.8f);
    AddRubble(b, noise, {70, 0.03f, 1.6f, 180.f, 1400.f, 0.008f, 0.03f, 0.7f});
    for (int k = 0; k < 10; ++k) {  // big chunks landing
        const float u = noise.Uniform(0.f, 1.f);
        AddThump(b, 0.05f + 1.2f * u * u, noise.Uniform(90.f, 160.f), 60.f, 0.03f, 0.03f,
                 noise.Uniform(0.2f, 0.45f) * (1.f - 0.6f * u));
    }
    AddRumble(b, 72, 0.f, 250.f, 0.02f, 0.5f, 12.f, 0.5f);
    Finish(b, 0.001f, 0.1f);
    return b;
}

Buffer Explosion() {
    Buffer b = Silence(2.2f);
    Noise noise(81);
    AddThump(b, 0.f, 85.f, 28.f, 0.5f, 0.35f, 1.f);                    // the boom
    AddNoiseBurst(b, noise, 0.f, 2500.f, 0.5f, 0.0005f, 0.02f, 0.7f);  // the crack of the blast
    AddBlastTail(b, 82, 0.f, 4000.f, 180.f, 0.45f, 0.8f);
    AddRumble(b, 83, 0.f, 90.f, 0.03f, 0.8f, 3.f, 0.8f);
    AddRubble(b, noise, {40, 0.05f, 1.2f, 1000.f, 4000.f, 0.002f, 0.004f, 0.35f});  // crackle
    for (float& s : b) s = SoftClip(1.5f * s);
    Finish(b, 0.001f, 0.15f);
    return b;
}

Buffer Meteor() {
    const float impact = 1.15f;
    Buffer b = Silence(2.2f);
    // The fall: a whistle sliding down, with rushing air around it, louder as it nears.
    Noise noise(91);
    Osc whistle, overtone;
    Biquad air;
    for (size_t i = 0; i < SamplesIn(impact); ++i) {
        const float t = TimeOf(i);
        const float f = Glide(t, impact, 2600.f, 420.f);
        const float nearer = 0.25f + 0.75f * std::pow(t / impact, 1.5f);
        air.SetBandPass(0.8f * f, 3.f);
        const float tone = whistle.Sine(f) + 0.15f * overtone.Sine(2.f * f);
        b[i] = Gate(t, 0.1f, 0.02f, impact) * nearer * (0.5f * tone + 0.6f * air.Process(noise.White()));
    }
    // The hit.
    AddThump(b, impact, 80.f, 30.f, 0.4f, 0.3f, 1.2f);
    AddNoiseBurst(b, noise, impact, 2000.f, 0.6f, 0.0005f, 0.02f, 0.8f);
    AddBlastTail(b, 92, impact, 3000.f, 200.f, 0.35f, 0.7f);
    AddRubble(b, noise, {25, impact + 0.05f, 2.f, 300.f, 2500.f, 0.004f, 0.015f, 0.35f});
    Finish(b, 0.002f, 0.1f);
    return b;
}

Buffer Thunder() {
    Buffer b = Silence(2.9f);
    Noise noise(101);
    // The crack: a cluster of sharp, wide snaps within the first tenth of a second.
    const float cracks[][3] = {  // at, tau, gain
        {0.f, 0.012f, 1.f}, {0.012f, 0.02f, 0.8f}, {0.03f, 0.015f, 0.9f}, {0.06f, 0.03f, 0.6f}, {0.1f, 0.04f, 0.5f},
    };
    for (const auto& c : cracks) {
        AddNoiseBurst(b, noise, c[0], 3000.f, 0.4f, 0.0005f, c[1], c[2]);
        AddNoiseBurst(b, noise, c[0], 800.f, 0.6f, 0.0005f, 2.f * c[1], 0.5f * c[2]);
    }
    // The long roll: deep swelling rumble with a rolling mid band over it.
    AddRumble(b, 102, 0.f, 140.f, 0.12f, 0.9f, 3.f, 1.3f);
    AddRumble(b, 104, 0.05f, 450.f, 0.05f, 0.5f, 5.f, 0.35f);
    Finish(b, 0.001f, 0.3f);
    return b;
}

}  // namespace mn::sfx::recipes
