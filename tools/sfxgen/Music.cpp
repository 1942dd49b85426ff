#include "tools/sfxgen/Music.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/Synth.h"

namespace mn::sfx {
namespace {

constexpr float RATE = float(MUSIC_SAMPLE_RATE);

/// Frequency of MIDI note `n` (69 is A4, 440 Hz).
float Note(int n) { return 440.0f * std::pow(2.0f, float(n - 69) / 12.0f); }

/// A loop being written: `length` seconds, with room after it for tails, folded back at the end.
struct Loop {
    float length;
    std::vector<float> samples;

    explicit Loop(float seconds) : length(seconds), samples(size_t((seconds + 4) * RATE), 0.0f) {}

    /// One note: `wave` (0 sine, 1 triangle, 2 soft square) at `freq`, from `at` for `duration`
    /// seconds, with an attack and a release, at `gain`.
    void Add(float at, float duration, float freq, float gain, int wave, float attack = 0.01f, float release = 0.15f) {
        const size_t first = size_t(at * RATE);
        const size_t count = size_t((duration + release) * RATE);
        float phase = 0;
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const float t = float(i) / RATE;
            float env = t < attack ? t / attack : 1.0f;
            if (t > duration) env *= std::max(0.0f, 1 - (t - duration) / release);
            phase += freq / RATE;
            phase -= std::floor(phase);
            float y = 0;
            if (wave == 0) y = std::sin(TWO_PI * phase);
            else if (wave == 1) y = 4 * std::fabs(phase - 0.5f) - 1;
            else y = std::tanh(3 * std::sin(TWO_PI * phase)) * 0.7f;
            samples[first + i] += y * env * gain;
        }
    }
    /// A drum hit: a falling sine thump (kick) or a short noise tick (hat).
    void Kick(float at, float gain) {
        const size_t first = size_t(at * RATE);
        float phase = 0;
        for (size_t i = 0; i < size_t(0.25f * RATE) && first + i < samples.size(); ++i) {
            const float t = float(i) / RATE;
            phase += (45 + 110 * std::exp(-t * 30)) / RATE;
            samples[first + i] += std::sin(TWO_PI * phase) * std::exp(-t * 14) * gain;
        }
    }
    void Hat(float at, float gain, Noise& noise) {
        const size_t first = size_t(at * RATE);
        float last = 0;
        for (size_t i = 0; i < size_t(0.05f * RATE) && first + i < samples.size(); ++i) {
            const float t = float(i) / RATE;
            const float white = noise.White();
            const float high = white - last;  // a crude high-pass: only the hiss
            last = white;
            samples[first + i] += high * std::exp(-t * 90) * gain;
        }
    }
    /// The finished loop: the tails past the end added onto the start, the peak at -3 dBFS.
    AudioClip Finish(const std::string& name) {
        const size_t n = size_t(length * RATE);
        for (size_t i = n; i < samples.size(); ++i) samples[i - n] += samples[i];
        samples.resize(n);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        const float scale = peak > 0 ? 0.7f / peak : 1;
        std::vector<int16_t> pcm(n);
        for (size_t i = 0; i < n; ++i) pcm[i] = int16_t(std::lround(std::clamp(samples[i] * scale, -1.0f, 1.0f) * 32767));
        return AudioClip(name, 1, MUSIC_SAMPLE_RATE, std::move(pcm));
    }
};

/// Four chords of a bar each, as MIDI roots and their minor (true) or major third.
struct Chord {
    int root;
    bool minor;
};

/// Calm and open: slow pads, a walking bass and a plucked arpeggio, 96 beats a minute.
AudioClip Home() {
    const float beat = 60.0f / 96;
    const Chord chords[] = {{60, false}, {57, true}, {53, false}, {55, false},
                            {60, false}, {57, true}, {53, false}, {55, false}};
    Loop loop(8 * 4 * beat);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord c = chords[bar];
        const float start = float(bar) * 4 * beat;
        const int third = c.root + (c.minor ? 3 : 4), fifth = c.root + 7;
        for (int n : {c.root, third, fifth}) loop.Add(start, 4 * beat - 0.1f, Note(n), 0.10f, 0, 0.4f, 0.6f);
        loop.Add(start, 2 * beat, Note(c.root - 24), 0.30f, 1, 0.02f, 0.2f);
        loop.Add(start + 2 * beat, 2 * beat, Note(fifth - 24), 0.26f, 1, 0.02f, 0.2f);
        const int arp[] = {c.root + 12, third + 12, fifth + 12, third + 12, c.root + 24, fifth + 12, third + 12, fifth + 12};
        for (int k = 0; k < 8; ++k)
            loop.Add(start + float(k) * beat / 2, beat / 2 * 0.8f, Note(arp[k]), 0.07f, 1, 0.005f, 0.25f);
    }
    return loop.Finish("HomeLoop");
}

/// Driving: a kick on every beat, hats between, a pumping bass in eighths and a lead line,
/// 126 beats a minute in A minor.
AudioClip Play() {
    const float beat = 60.0f / 126;
    const Chord chords[] = {{57, true}, {53, false}, {48, false}, {55, false},
                            {57, true}, {53, false}, {55, false}, {52, false}};
    Loop loop(8 * 4 * beat);
    Noise noise(77);
    const int lead[8][4] = {{76, 74, 72, 74}, {72, 69, 72, 77}, {76, 72, 67, 72}, {74, 71, 67, 74},
                            {76, 77, 76, 74}, {72, 74, 77, 81}, {79, 77, 74, 71}, {68, 71, 74, 76}};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord c = chords[bar];
        const float start = float(bar) * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            loop.Kick(start + float(b) * beat, 0.55f);
            loop.Hat(start + (float(b) + 0.5f) * beat, 0.22f, noise);
        }
        for (int e = 0; e < 8; ++e)
            loop.Add(start + float(e) * beat / 2, beat / 2 * 0.7f, Note(c.root - 24 + (e % 4 == 3 ? 12 : 0)), 0.22f, 2,
                     0.005f, 0.05f);
        const int third = c.root + (c.minor ? 3 : 4);
        for (int n : {c.root, third, c.root + 7}) loop.Add(start, 4 * beat - 0.05f, Note(n), 0.05f, 1, 0.05f, 0.2f);
        for (int q = 0; q < 4; ++q)
            loop.Add(start + float(q) * beat, beat * 0.85f, Note(lead[bar][q]), 0.09f, 1, 0.01f, 0.12f);
    }
    return loop.Finish("PlayLoop");
}

}  // namespace

const std::vector<std::string>& MusicNames() {
    static const std::vector<std::string> names = {"HomeLoop", "PlayLoop"};
    return names;
}

Result<AudioClip> MakeMusic(const std::string& name) {
    if (name == "HomeLoop") return Home();
    if (name == "PlayLoop") return Play();
    return Error{"no music named '" + name + "'"};
}

Result<std::vector<std::string>> WriteMusic(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) return Error{folder + ": cannot be created as a folder"};
    std::vector<std::string> written;
    for (const std::string& name : MusicNames()) {
        auto clip = MakeMusic(name);
        if (!clip) return clip.GetError();
        const std::string path = (std::filesystem::path(folder) / (name + ".wav")).string();
        if (auto saved = WriteWhole(path, clip->ToWavBytes()); !saved) return saved.GetError();
        written.push_back(path);
    }
    return written;
}

}  // namespace mn::sfx
