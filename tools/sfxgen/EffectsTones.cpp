// Interface clicks, musical cues and the "magic" tones of the powers.
#include <cmath>

#include "tools/sfxgen/EffectRecipes.h"

namespace mn::sfx::recipes {
namespace {

struct Note {
    float start;   ///< seconds
    float length;  ///< seconds
    float freq;    ///< Hz
};

// A brassy voice: saw plus a narrow pulse through a low-pass whose cutoff opens at each
// note's start and closes again ("wah"), the way a horn's tone brightens on the attack.
void AddBrassNote(Buffer& out, const Note& n, float brightness, float vibratoDepth, float bendTo) {
    Osc saw, pulse(0.25f), vibrato;
    Biquad lp;
    const size_t start = SamplesIn(n.start);
    const size_t length = SamplesIn(n.length);
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const float t = TimeOf(i);
        // Vibrato grows in after the attack, as a player would let it.
        const float depth = vibratoDepth * Saturate((t - 0.12f) / 0.3f);
        float f = n.freq * (1.f + depth * vibrato.Sine(5.5f));
        if (bendTo > 0.f) f = f * Glide(t - 0.35f * n.length, 0.6f * n.length, 1.f, bendTo / n.freq);
        lp.SetLowPass(400.f + brightness * AttackDecay(t, 0.03f, 0.25f) + 0.3f * brightness, 1.1f);
        const float tone = 0.7f * saw.Saw(f) + 0.3f * pulse.Pulse(f, 0.2f);
        out[start + i] += Gate(t, 0.015f, 0.06f, n.length) * lp.Process(tone);
    }
}

}  // namespace

Buffer ButtonPush() {
    Buffer b = Silence(0.15f);
    Noise noise(101);
    // Press: a bright snap, a short tick and the hollow body of the plastic cap.
    AddNoiseBurst(b, noise, 0.f, 3500.f, 2.f, 0.0005f, 0.004f, 0.8f);
    AddThump(b, 0.f, 1800.f, 1200.f, 0.01f, 0.006f, 0.5f);
    AddThump(b, 0.001f, 420.f, 300.f, 0.02f, 0.015f, 0.6f);
    // Release: the same, smaller and higher.
    AddNoiseBurst(b, noise, 0.055f, 4500.f, 2.5f, 0.0005f, 0.003f, 0.3f);
    AddThump(b, 0.055f, 2200.f, 1600.f, 0.01f, 0.004f, 0.2f);
    Finish(b, 0.0005f, 0.01f);
    return b;
}

Buffer Grow() {
    const float length = 1.2f, sweep = 1.1f;
    Buffer b = Silence(length);
    Osc main, fifth, shine, tremolo, vibrato;
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i), u = Saturate(t / sweep);
        const float f = Glide(t, sweep, 160.f, 960.f) * (1.f + 0.015f * vibrato.Sine(6.f));
        // The tremolo speeds up with the pitch: the classic "charging" flutter.
        const float trem = 0.7f + 0.3f * tremolo.Sine(Lerp(8.f, 20.f, u));
        const float tone = 0.55f * main.Pulse(f, 0.3f) + 0.35f * fifth.Saw(f * 1.5f) + 0.15f * shine.Sine(f * 2.f);
        lp.SetLowPass(Lerp(900.f, 7000.f, u), 1.2f);
        b[i] = Gate(t, 0.04f, 0.15f, length) * trem * lp.Process(tone);
    }
    Finish(b);
    return b;
}

Buffer Jump() {
    Buffer b = Silence(0.32f);
    Osc square, sine, boing;
    Biquad lp;
    lp.SetLowPass(4500.f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        // Fast upward glide with a decaying wobble: the spring.
        const float f = Glide(t, 0.14f, 260.f, 830.f) * (1.f + 0.06f * Decay(t, 0.08f) * boing.Sine(28.f));
        const float tone = 0.6f * square.Pulse(f, 0.25f) + 0.5f * sine.Sine(f);
        b[i] = AttackDecay(t, 0.005f, 0.09f) * lp.Process(tone);
    }
    Finish(b);
    return b;
}

Buffer Lose() {
    // Three falling semitones, the last held and sagging further: "wah, wah, waaah".
    Buffer b = Silence(1.8f);
    AddBrassNote(b, {0.00f, 0.34f, 392.0f}, 2200.f, 0.f, 0.f);
    AddBrassNote(b, {0.38f, 0.34f, 370.0f}, 2200.f, 0.f, 0.f);
    AddBrassNote(b, {0.76f, 1.00f, 349.2f}, 2000.f, 0.025f, 311.1f);
    Finish(b);
    return b;
}

Buffer Win() {
    // A rising C major arpeggio, the top note held bright with vibrato.
    Buffer b = Silence(1.6f);
    const Note notes[] = {{0.00f, 0.14f, 523.3f}, {0.11f, 0.14f, 659.3f}, {0.22f, 0.14f, 784.0f}};
    for (const Note& n : notes) AddBrassNote(b, n, 3500.f, 0.f, 0.f);
    AddBrassNote(b, {0.33f, 1.22f, 1046.5f}, 4500.f, 0.012f, 0.f);
    Finish(b);
    return b;
}

Buffer Pickup() {
    // A coin: a short high note, then a fourth above it ringing out.
    Buffer b = Silence(0.55f);
    const Note notes[] = {{0.f, 0.075f, 1318.5f}, {0.075f, 0.475f, 1760.f}};
    for (const Note& n : notes) {
        Osc sine, square;
        const size_t start = SamplesIn(n.start);
        for (size_t i = 0; i < SamplesIn(n.length) && start + i < b.size(); ++i) {
            const float t = TimeOf(i);
            const float env = n.length < 0.1f ? Gate(t, 0.002f, 0.01f, n.length) : AttackDecay(t, 0.002f, 0.14f);
            b[start + i] += env * (0.7f * sine.Sine(n.freq) + 0.25f * square.Pulse(n.freq, 0.5f));
        }
    }
    Finish(b, 0.001f, 0.03f);
    return b;
}

Buffer MindControl() {
    const float length = 1.5f;
    Buffer b = Silence(length);
    Osc zap, vibrato, indexLfo, trem, h1, h2, h3;
    float carrier = 0.f, modulator = 0.f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i), u = t / length;
        // The zap: a fast falling sweep as the beam locks on.
        const float zapTone = AttackDecay(t, 0.002f, 0.06f) * zap.Pulse(Glide(t, 0.12f, 3200.f, 250.f), 0.4f);
        // The psychic hum: an inharmonic FM tone whose brightness breathes and pitch creeps up.
        const float fc = Lerp(440.f, 660.f, u) * (1.f + 0.015f * vibrato.Sine(6.f));
        const float index = 2.f + 1.5f * indexLfo.Sine(3.3f);
        carrier += fc / float(SAMPLE_RATE);
        modulator += 1.41f * fc / float(SAMPLE_RATE);
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
        const float fm = std::sin(TWO_PI * carrier + index * std::sin(TWO_PI * modulator));
        // Shimmer: close pairs of high partials beating against each other.
        const float shimmer = (h1.Sine(2.f * fc) + h2.Sine(2.f * fc + 6.f) + 0.6f * h3.Sine(3.f * fc + 4.f)) *
                              (0.6f + 0.4f * trem.Sine(9.f));
        const float hum = Gate(t - 0.04f, 0.15f, 0.5f, length - 0.04f) * (0.6f * fm + 0.25f * shimmer);
        b[i] = 0.6f * zapTone + hum;
    }
    Finish(b);
    return b;
}

Buffer Mutation() {
    const float length = 1.6f;
    Buffer b = Silence(length);
    Osc saw1, saw2, wobble;
    Wander drift(7, 3.f);
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i), u = t / length;
        const float f = 98.f * Lerp(0.8f, 1.2f, u) * (1.f + 0.08f * drift.Next());
        // A resonant filter wobbling faster and faster: the body losing its shape.
        const float w = 0.5f + 0.5f * wobble.Sine(Lerp(3.f, 10.f, u));
        lp.SetLowPass(250.f + 1300.f * w, 6.f);
        const float tone = lp.Process(0.5f * saw1.Saw(f) + 0.5f * saw2.Saw(f * 1.007f));
        b[i] = 0.5f * SoftClip(2.f * tone) * Gate(t, 0.08f, 0.3f, length);
    }
    // Gooey bubbles: little sine blips that rise in pitch as they pop.
    Noise noise(77);
    for (int k = 0; k < 16; ++k) {
        const float at = noise.Uniform(0.1f, 1.35f), dur = noise.Uniform(0.03f, 0.07f);
        const float f0 = noise.Uniform(300.f, 900.f), gain = noise.Uniform(0.15f, 0.35f);
        Osc bubble;
        const size_t start = SamplesIn(at);
        for (size_t i = 0; i < SamplesIn(dur) && start + i < b.size(); ++i) {
            const float t = TimeOf(i);
            b[start + i] += gain * AttackDecay(t, 0.003f, dur / 3.f) * bubble.Sine(f0 * (1.f + 3.f * t / dur));
        }
    }
    Finish(b);
    return b;
}

Buffer BlackHole() {
    const float length = 2.6f, collapse = 2.25f;
    Buffer b = Silence(length);
    Osc saw1, saw2, sub, swirl;
    Biquad lp, bp;
    Noise noise(303);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i), u = t / length;
        // The pitch sinks and the swirl speeds up, as if spiralling into the middle.
        const float f = Glide(t, length, 90.f, 38.f);
        const float s = swirl.Sine(Lerp(1.5f, 7.f, u));
        lp.SetLowPass((250.f + 300.f * (1.f + s)) * (1.f - 0.6f * u), 4.f);
        const float drone = lp.Process(0.4f * saw1.Saw(f) + 0.4f * saw2.Saw(f * 1.01f) + 0.5f * sub.Sine(f * 0.5f));
        // The wind of matter rushing in: noise whose band falls with the drone.
        bp.SetBandPass(Glide(t, length, 2400.f, 180.f) * (1.f + 0.3f * s), 5.f);
        const float wind = bp.Process(noise.White()) * (0.7f + 0.3f * s);
        // Growing pull, then everything is swallowed at once.
        float env = Saturate(t / 0.4f) * (0.4f + 0.6f * u);
        if (t > collapse) env *= Saturate(1.f - (t - collapse) / 0.3f);
        b[i] = env * (drone + 1.2f * wind);
    }
    AddThump(b, collapse + 0.05f, 70.f, 30.f, 0.1f, 0.08f, 0.5f);
    Finish(b);
    return b;
}

}  // namespace mn::sfx::recipes
