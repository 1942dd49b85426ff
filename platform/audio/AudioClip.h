#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace mn {

/// A sound held in memory: 16-bit signed PCM samples, mono or stereo (interleaved left, right),
/// at a sample rate in Hz.
class AudioClip {
public:
    AudioClip() = default;
    /// `channels` is 1 or 2; `samples` holds whole frames (a multiple of `channels`).
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

    /// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo. The clip is named after the file
    /// (without folder and extension). Errors name the file and what is wrong with it.
    static Result<AudioClip> LoadWav(const std::string& path);
    /// The same from bytes already in memory; `source` names them in errors.
    static Result<AudioClip> ParseWav(std::string_view bytes, const std::string& source);
    /// Writes the clip as a 16-bit PCM WAV file.
    Result<void> SaveWav(const std::string& path) const;
    /// The clip as the bytes of a WAV file.
    std::string ToWavBytes() const;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    /// Interleaved samples: frameCount() * channels() of them.
    const std::vector<int16_t>& samples() const { return _samples; }
    /// Samples per channel.
    size_t frameCount() const { return _channels > 0 ? _samples.size() / _channels : 0; }
    /// Length in seconds at pitch 1.
    float duration() const { return _sampleRate > 0 ? float(frameCount()) / float(_sampleRate) : 0.f; }

private:
    std::string _name;
    int _channels = 1;
    int _sampleRate = 44100;
    std::vector<int16_t> _samples;
};

}  // namespace mn
