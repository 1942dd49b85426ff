// Footsteps, punches, sword swings and the splash into water.
#include <cmath>

#include "platform/base/Assert.h"
#include "tools/sfxgen/EffectRecipes.h"

namespace mn::sfx::recipes {

Buffer BigFootstep() {
    Buffer b = Silence(0.9f);
    // A giant's heel: a deep falling thud with a harder knock on top.
    AddThump(b, 0.f, 95.f, 42.f, 0.12f, 0.16f, 1.f);
    AddThump(b, 0.f, 190.f, 80.f, 0.05f, 0.03f, 0.3f);
    // The ground answering: low-passed noise, a short body then a long rolling rumble.
    Noise noise(11);
    Wander roll(12, 9.f);
    Biquad body, rumble1, rumble2;
    body.SetLowPass(260.f, 0.9f);
    rumble1.SetLowPass(110.f, 0.8f);
    rumble2.SetLowPass(110.f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        const float n = noise.White();
        b[i] += 0.9f * AttackDecay(t, 0.003f, 0.05f) * body.Process(n);
        b[i] += 3.f * AttackDecay(t, 0.02f, 0.3f) * (0.7f + 0.3f * roll.Next()) * rumble2.Process(rumble1.Process(n));
    }
    Finish(b, 0.002f, 0.05f);
    return b;
}

Buffer FootstepConcrete(int number) {
    struct Step {
        uint32_t seed;
        float heelFreq;   ///< centre of the heel's hard click
        float thumpFreq;  ///< weight landing
        float scuffAt;    ///< when the sole drags, seconds
        float scuffLength;
        float scuffFreq;
        float scuffGain;
        float length;     ///< seconds
    };
    static constexpr Step STEPS[] = {
        {21, 1800.f, 140.f, 0.035f, 0.07f, 2600.f, 0.40f, 0.15f},
        {22, 2100.f, 125.f, 0.045f, 0.09f, 3100.f, 0.32f, 0.17f},
        {23, 1600.f, 155.f, 0.030f, 0.06f, 2300.f, 0.45f, 0.13f},
        {24, 1300.f, 130.f, 0.050f, 0.08f, 1900.f, 0.36f, 0.19f},
    };
    MN_ASSERT(number >= 1 && number <= 4, "there are four concrete footsteps");
    const Step& s = STEPS[number - 1];
    Buffer b = Silence(s.length);
    Noise noise(s.seed);
    AddNoiseBurst(b, noise, 0.f, s.heelFreq, 1.5f, 0.001f, 0.012f, 1.f);
    AddNoiseBurst(b, noise, 0.f, 5200.f, 2.f, 0.0005f, 0.006f, 0.3f);  // grit under the sole
    AddThump(b, 0.f, s.thumpFreq, 90.f, 0.02f, 0.018f, 0.35f);
    // The scuff: gritty band-passed noise under a smooth swell, broken up by a fast wander.
    Biquad bp;
    bp.SetBandPass(s.scuffFreq, 1.2f);
    Wander grain(s.seed * 7u, 80.f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float u = (TimeOf(i) - s.scuffAt) / s.scuffLength;
        const float swell = (u > 0.f && u < 1.f) ? std::pow(std::sin(PI * u), 2.f) : 0.f;
        b[i] += 2.f * s.scuffGain * swell * (0.5f + 0.5f * std::fabs(grain.Next())) * bp.Process(noise.White());
    }
    Finish(b, 0.0005f, 0.02f);
    return b;
}

Buffer Punch(int number) {
    struct Hit {
        uint32_t seed;
        float thumpFrom, thumpTo;  ///< Hz
        float thumpTau;            ///< seconds
        float bodyCutoff;          ///< Hz of the fleshy noise
        float slapFreq;            ///< Hz of the skin slap
        float secondHitAt;         ///< seconds; 0 for a single hit
        float drive;
        float length;              ///< seconds
    };
    static constexpr Hit HITS[] = {
        {31, 170.f, 60.f, 0.05f, 1100.f, 2800.f, 0.f, 2.5f, 0.26f},     // tight jab
        {32, 120.f, 45.f, 0.09f, 700.f, 2000.f, 0.f, 3.f, 0.36f},       // deep body blow
        {33, 150.f, 55.f, 0.06f, 900.f, 2400.f, 0.009f, 3.5f, 0.31f},   // knuckles then a crunch
    };
    MN_ASSERT(number >= 1 && number <= 3, "there are three punches");
    const Hit& h = HITS[number - 1];
    Buffer b = Silence(h.length);
    Noise noise(h.seed);
    AddThump(b, 0.f, h.thumpFrom, h.thumpTo, 0.05f, h.thumpTau, 1.f);
    AddNoiseBurst(b, noise, 0.f, h.slapFreq, 1.f, 0.0003f, 0.004f, 0.6f);
    if (h.secondHitAt > 0.f) {
        AddThump(b, h.secondHitAt, h.thumpFrom * 1.3f, h.thumpTo, 0.04f, 0.04f, 0.6f);
        AddNoiseBurst(b, noise, h.secondHitAt, 600.f, 3.f, 0.001f, 0.02f, 0.5f);  // the crunch
    }
    Biquad body;
    body.SetLowPass(h.bodyCutoff, 0.9f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        b[i] += 0.8f * AttackDecay(t, 0.001f, 0.035f) * body.Process(noise.White());
        b[i] = SoftClip(h.drive * b[i]);  // drive makes it meaty rather than clean
    }
    Finish(b, 0.0005f, 0.03f);
    return b;
}

Buffer SwordSwipe(int number) {
    struct Swing {
        uint32_t seed;
        float length;                 ///< seconds
        float fromFreq, peakFreq, toFreq;  ///< band of the air, start, middle and end
        float q;
        float ringFreq;               ///< faint ring of the blade
    };
    static constexpr Swing SWINGS[] = {
        {41, 0.34f, 500.f, 2600.f, 900.f, 2.5f, 4200.f},
        {42, 0.42f, 400.f, 2000.f, 700.f, 2.0f, 3600.f},
        {43, 0.30f, 700.f, 3200.f, 1200.f, 3.0f, 5000.f},
        {44, 0.48f, 350.f, 1700.f, 600.f, 1.8f, 3900.f},
    };
    MN_ASSERT(number >= 1 && number <= 4, "there are four sword swings");
    const Swing& s = SWINGS[number - 1];
    Buffer b = Silence(s.length);
    Noise noise(s.seed);
    Biquad air, hiss;
    hiss.SetHighPass(4000.f, 0.7f);
    Osc ring, shimmer;
    for (size_t i = 0; i < b.size(); ++i) {
        const float u = TimeOf(i) / s.length;
        // Loudest a little before the middle, when the blade moves fastest past the ear.
        const float env = std::pow(std::sin(PI * std::pow(u, 0.75f)), 2.f);
        const float centre = u < 0.5f ? Glide(u, 0.5f, s.fromFreq, s.peakFreq)
                                      : Glide(u - 0.5f, 0.5f, s.peakFreq, s.toFreq);
        air.SetBandPass(centre, s.q);
        const float n = noise.White();
        const float blade = ring.Sine(s.ringFreq * (1.f + 0.01f * shimmer.Sine(30.f)));
        b[i] = env * (2.f * air.Process(n) + 0.08f * hiss.Process(n) + 0.04f * blade);
    }
    Finish(b, 0.002f, 0.03f);
    return b;
}

Buffer Splash() {
    Buffer b = Silence(1.1f);
    Noise noise(51);
    // The body breaking the surface: a low plop under a burst of churning spray.
    AddThump(b, 0.f, 220.f, 90.f, 0.04f, 0.04f, 0.6f);
    Wander churn(52, 30.f);
    Biquad spray, fizz;
    fizz.SetHighPass(3000.f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i);
        spray.SetBandPass(2000.f + 1200.f * churn.Next(), 1.2f);
        const float n = noise.White();
        b[i] += AttackDecay(t, 0.01f, 0.22f) * (1.5f * spray.Process(n) + 0.15f * fizz.Process(n));
        b[i] += 0.5f * AttackDecay(t - 0.18f, 0.03f, 0.12f) * spray.Process(n);  // water falling back
    }
    // Droplets and bubbles: short sine chirps rising in pitch, thinning out.
    for (int k = 0; k < 30; ++k) {
        const float u = noise.Uniform(0.f, 1.f);
        const float at = 0.04f + 0.85f * u * u;
        const float dur = noise.Uniform(0.015f, 0.05f), f0 = noise.Uniform(500.f, 1800.f);
        const float gain = noise.Uniform(0.15f, 0.35f) * (1.f - 0.6f * u);
        Osc drop;
        const size_t start = SamplesIn(at);
        for (size_t i = 0; i < SamplesIn(dur) && start + i < b.size(); ++i) {
            const float t = TimeOf(i);
            b[start + i] += gain * AttackDecay(t, 0.002f, dur * 0.35f) * drop.Sine(f0 * (1.f + 2.5f * t / dur));
        }
    }
    Finish(b);
    return b;
}

}  // namespace mn::sfx::recipes
