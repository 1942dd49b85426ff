/*
 * Tests the synthesis building blocks on their own, using measured behaviour in place of stored
 * waveforms: noise streams, oscillator frequency and offset, filter gain, the finishing pass and
 * the conversion to 16-bit samples. Oscillators supply the test tones for the filter and finishing
 * tests, so a fault in Osc can show up there too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/tools/sfxgen/SignalMeasures.h"
#include "tools/sfxgen/Synth.h"

namespace mn::sfx {
namespace {

// Measures from sample `from` to the end, so a caller can skip a filter's start-up. A start at or
// past the end gives 0, which also keeps the unsigned subtraction from wrapping.
float BufferRms(const Buffer& b, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < b.size(); ++i) sum += double(b[i]) * b[i];
    return b.size() > from ? float(std::sqrt(sum / double(b.size() - from))) : 0.f;
}

TEST(SfxgenSynthNoise, SameSeedSameStreamAndValuesStayInRange) {
    // The two generators with seed 5 must agree at every step; the one with seed 6 needs to differ
    // only once.
    Noise a(5), b(5), c(6);
    bool differs = false;
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float x = a.White();
        ASSERT_EQ(x, b.White());
        differs |= x != c.White();
        ASSERT_GE(x, -1.f);
        ASSERT_LE(x, 1.f);
        sum += x;
    }
    EXPECT_TRUE(differs) << "neighbouring seeds must give different streams";
    EXPECT_NEAR(sum / 100000, 0.0, 0.01);
}

// Each oscillator at 440 Hz for a second: about two sign changes per period, no offset.
TEST(SfxgenSynthOsc, WaveformsRunAtTheirFrequencyAroundZero) {
    // The lambdas take the oscillator by reference, so its state carries on from one sample to the
    // next.
    const std::pair<const char*, std::function<float(Osc&)>> waves[] = {
        {"sine", [](Osc& o) { return o.Sine(440.f); }},
        {"saw", [](Osc& o) { return o.Saw(440.f); }},
        {"square", [](Osc& o) { return o.Pulse(440.f, 0.5f); }},
        {"narrow pulse", [](Osc& o) { return o.Pulse(440.f, 0.25f); }},
        {"triangle", [](Osc& o) { return o.Triangle(440.f); }},
    };
    for (const auto& [label, wave] : waves) {
        SCOPED_TRACE(label);
        Osc osc(0.1f);
        std::vector<int16_t> pcm(SAMPLE_RATE);
        double sum = 0;
        for (int16_t& s : pcm) {
            const float v = wave(osc);
            sum += v;
            // Scaling by 20000 leaves room for values up to about 1.6 before int16_t overflows, so
            // a slight overshoot keeps its sign.
            s = int16_t(std::lround(v * 20000.f));
        }
        EXPECT_NEAR(test::ZeroCrossingRate(pcm, SAMPLE_RATE), 880.f, 10.f);
        EXPECT_NEAR(sum / SAMPLE_RATE, 0.0, 0.01);
    }
}

struct FilterCase {
    const char* label;
    std::function<void(Biquad&)> set;
    float toneHz;
    float minGain, maxGain;
};

// Steady-state gain of a sine through each filter kind, in and out of its band.
TEST(SfxgenSynthBiquad, PassesItsBandAndCutsTheRest) {
    const FilterCase cases[] = {
        {"low-pass passes low", [](Biquad& f) { f.SetLowPass(500.f); }, 100.f, 0.95f, 1.05f},
        {"low-pass cuts high", [](Biquad& f) { f.SetLowPass(500.f); }, 5000.f, 0.f, 0.02f},
        {"high-pass passes high", [](Biquad& f) { f.SetHighPass(500.f); }, 5000.f, 0.95f, 1.05f},
        {"high-pass cuts low", [](Biquad& f) { f.SetHighPass(500.f); }, 50.f, 0.f, 0.02f},
        {"band-pass passes centre", [](Biquad& f) { f.SetBandPass(1000.f, 5.f); }, 1000.f, 0.95f, 1.05f},
        {"band-pass cuts below", [](Biquad& f) { f.SetBandPass(1000.f, 5.f); }, 100.f, 0.f, 0.05f},
        {"band-pass cuts above", [](Biquad& f) { f.SetBandPass(1000.f, 5.f); }, 10000.f, 0.f, 0.05f},
        {"very low cutoff stays stable", [](Biquad& f) { f.SetLowPass(3.f); }, 1.f, 0.9f, 1.1f},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new filter and oscillator for each case keep the state of one from leaking into the
        // next.
        Biquad filter;
        c.set(filter);
        Osc osc;
        Buffer in(SAMPLE_RATE * 4), out(in.size());
        // The inner assignment stores the input sample as it is filtered, so both buffers cover
        // the same stretch of tone.
        for (size_t i = 0; i < in.size(); ++i) out[i] = filter.Process(in[i] = osc.Sine(c.toneHz));
        // Drops the first two of four seconds, while the filter settles. The remaining two still
        // hold two full periods of the slowest tone, 1 Hz.
        const size_t settled = in.size() / 2;
        const float gain = BufferRms(out, settled) / BufferRms(in, settled);
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
    }
}

TEST(SfxgenSynthFinish, NormalisesToMinusOneDbAndFadesBothEnds) {
    Buffer b(SAMPLE_RATE / 2);
    Osc osc;
    for (float& s : b) s = 3.f * osc.Pulse(220.f) + 0.5f;  // too loud and off-centre
    Finish(b);
    float peak = 0.f;
    for (float s : b) peak = std::max(peak, std::fabs(s));
    // About 0.8913, which is the 29204 expected of the finished effects once scaled by 32767.
    EXPECT_NEAR(peak, std::pow(10.f, -1.f / 20.f), 1e-4f);
    EXPECT_NEAR(b.front(), 0.f, 1e-6f);
    EXPECT_NEAR(b.back(), 0.f, 1e-6f);
    double mean = 0;
    for (float s : b) mean += s;
    EXPECT_NEAR(mean / double(b.size()), 0.0, 0.02) << "the offset is removed";
}

TEST(SfxgenSynthFinish, LeavesSilenceSilentAndEmptyEmpty) {
    // Silence has a peak of 0, so dividing by it would give NaN, which fails the equality check
    // below.
    Buffer silent(1000, 0.f), empty;
    Finish(silent);
    Finish(empty);
    for (float s : silent) ASSERT_EQ(s, 0.f);
    EXPECT_TRUE(empty.empty());
}

TEST(SfxgenSynthToPcm, RoundsAndClampsToSixteenBits) {
    // The expected values fit a scale of 32767 with halves rounded away from zero: 0.5 gives
    // 16383.5, then 16384. Full scale is therefore symmetric at 32767 and -32767, and only an
    // input beyond -1 reaches -32768.
    EXPECT_EQ(ToPcm({0.f, 0.5f, -0.5f, 1.f, -1.f, 1.5f, -1.5f}),
              (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32768}));
}

}  // namespace
}  // namespace mn::sfx
