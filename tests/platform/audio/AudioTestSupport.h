#pragma once
// Shared by the audio and services tests: scratch folders, WAV bytes built by hand, and a
// resource root that holds sound effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/EffectClips.h"
#include "platform/resources/Resources.h"

namespace mn::test {

/// A fresh folder under the system temp folder, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mn-audio-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Little-endian pieces of a WAV file, to build good and broken files alike.
inline std::string Le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string Le32(uint32_t v) { return Le16(uint16_t(v & 0xFFFF)) + Le16(uint16_t(v >> 16)); }
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + Le32(uint32_t(body.size())) + body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}
inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t block = uint16_t(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}
inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}
inline std::string Samples(const std::vector<int16_t>& s) {
    std::string out;
    for (int16_t v : s) out += Le16(uint16_t(v));
    return out;
}

/// A resource root of its own for the test's lifetime, with a Sounds/Effects folder.
/// The previous root and an empty effect cache are put back afterwards.
class EffectsRoot {
public:
    EffectsRoot() : _previous(Resources::Root()) {
        Resources::SetRoot(_folder.Path());
        EffectClips::Shared().Clear();
    }
    ~EffectsRoot() {
        EffectClips::Shared().Clear();
        Resources::SetRoot(_previous);
    }
    /// Writes Sounds/Effects/<name>.wav: `seconds` of a quiet mono tone at 8 kHz.
    std::string AddEffect(const std::string& name, float seconds = 0.1f) {
        std::vector<int16_t> samples(size_t(seconds * 8000));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i % 16) * 100);
        return AddFile(name, AudioClip(name, 1, 8000, samples).ToWavBytes());
    }
    std::string AddFile(const std::string& name, const std::string& bytes) {
        const std::string path = EffectPath(name);
        WriteFile(path, bytes);
        return path;
    }
    std::string EffectPath(const std::string& name) const {
        return _folder / (std::string(EffectClips::FOLDER) + "/" + name + ".wav");
    }
    const std::string& Path() const { return _folder.Path(); }

private:
    std::string _previous;
    ScratchFolder _folder;
};

}  // namespace mn::test
