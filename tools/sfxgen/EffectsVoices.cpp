// Death cries: a buzzing voice source through three vowel resonances (formants), its pitch
// falling as the breath runs out. Each cry has its own pitch, vowel, length and grit.
#include <cmath>

#include "platform/base/Assert.h"
#include "tools/sfxgen/EffectRecipes.h"

namespace mn::sfx::recipes {
namespace {

/// The first three resonances of a vowel in an adult male voice, Hz.
struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel AH{730.f, 1090.f, 2440.f};  // "father"
constexpr Vowel UH{640.f, 1190.f, 2390.f};  // "cup"
constexpr Vowel OH{570.f, 840.f, 2410.f};   // "thought"
constexpr Vowel OO{300.f, 870.f, 2240.f};   // "boot"
constexpr Vowel EH{530.f, 1840.f, 2480.f};  // "bed"
constexpr Vowel AE{660.f, 1720.f, 2410.f};  // "cat"
constexpr Vowel ER{490.f, 1350.f, 1690.f};  // "bird"
constexpr Vowel AW{590.f, 880.f, 2540.f};   // "law"

struct Cry {
    uint32_t seed;
    float length;            ///< seconds
    float pitchFrom, pitchTo;  ///< Hz of the voice, falling
    Vowel from, to;          ///< the vowel glides from one to the other
    float attack;            ///< seconds
    float breath;            ///< 0..1, noise mixed into the buzz
    float grit;              ///< 0..1, rough amplitude flutter (a strained or gurgling voice)
    float vibrato;           ///< depth, fraction of the pitch
};

constexpr Cry CRIES[] = {
    {201, 0.75f, 170.f, 95.f, AH, UH, 0.03f, 0.10f, 0.30f, 0.010f},   // "aargh"
    {202, 0.35f, 140.f, 90.f, UH, UH, 0.015f, 0.15f, 0.50f, 0.f},     // "ugh"
    {203, 0.90f, 200.f, 110.f, OH, OO, 0.05f, 0.20f, 0.10f, 0.015f},  // "oohh"
    {204, 0.60f, 230.f, 120.f, AE, AH, 0.02f, 0.10f, 0.20f, 0.010f},  // "ahh!"
    {205, 0.70f, 130.f, 80.f, ER, UH, 0.04f, 0.15f, 0.60f, 0.f},      // "eurgh"
    {206, 0.50f, 180.f, 130.f, OO, OH, 0.03f, 0.35f, 0.10f, 0.008f},  // "hoo"
    {207, 0.80f, 260.f, 150.f, AE, EH, 0.02f, 0.08f, 0.15f, 0.020f},  // "aiee"
    {208, 0.30f, 150.f, 100.f, AH, AH, 0.01f, 0.12f, 0.40f, 0.f},     // "gah"
    {209, 1.00f, 190.f, 100.f, OH, OO, 0.06f, 0.15f, 0.15f, 0.020f},  // "nooo"
    {210, 0.45f, 120.f, 75.f, UH, ER, 0.03f, 0.20f, 0.70f, 0.f},      // "hngh"
    {211, 0.85f, 210.f, 105.f, AW, AH, 0.04f, 0.10f, 0.20f, 0.025f},  // "waah"
};
constexpr int CRY_COUNT = int(sizeof(CRIES) / sizeof(CRIES[0]));

}  // namespace

Buffer DeathMan(int number) {
    MN_ASSERT(number >= 1 && number <= CRY_COUNT, "there are eleven death cries");
    const Cry& c = CRIES[number - 1];
    Buffer b = Silence(c.length);
    Noise noise(c.seed);
    Wander jitter(c.seed + 1u, 25.f), flutter(c.seed + 2u, 45.f);
    Osc buzz, vibrato;
    OnePole tilt;  // a real glottis falls off faster than a saw: darken the buzz
    tilt.SetCutoff(1200.f);
    Biquad f1, f2, f3;
    constexpr size_t RETUNE = 32;  // samples between formant updates
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = TimeOf(i), u = t / c.length;
        if (i % RETUNE == 0) {
            // The vowel slides over the first two thirds, then stays.
            const float v = Saturate(u * 1.5f);
            f1.SetBandPass(Lerp(c.from.f1, c.to.f1, v), Lerp(c.from.f1, c.to.f1, v) / 90.f);
            f2.SetBandPass(Lerp(c.from.f2, c.to.f2, v), Lerp(c.from.f2, c.to.f2, v) / 110.f);
            f3.SetBandPass(Lerp(c.from.f3, c.to.f3, v), Lerp(c.from.f3, c.to.f3, v) / 170.f);
        }
        // Falling pitch, a little unsteady, shaking towards the end of longer cries.
        const float pitch = Glide(t, c.length, c.pitchFrom, c.pitchTo) *
                            (1.f + 0.02f * jitter.Next() + c.vibrato * u * vibrato.Sine(6.f));
        const float source = tilt.Process(buzz.Saw(pitch)) * 3.f + c.breath * noise.White();
        const float voiced = 1.f * f1.Process(source) + 0.6f * f2.Process(source) + 0.3f * f3.Process(source);
        const float rough = 1.f - c.grit * 0.5f * (1.f + flutter.Next());
        b[i] = Gate(t, c.attack, 0.45f * c.length, c.length) * rough * voiced;
    }
    Finish(b, 0.003f, 0.03f);
    return b;
}

}  // namespace mn::sfx::recipes
