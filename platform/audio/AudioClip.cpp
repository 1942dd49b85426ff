/*
 * Converts between 16-bit PCM WAV data and clips that hold interleaved samples in memory. Loading
 * reads the whole file, walks its chunks, checks the format and then copies the samples; saving
 * builds the complete byte string first and writes it in one go. Bad input comes back as an Error
 * that starts with the source name, while the constructor asserts its preconditions, which parsing
 * has already checked by then.
 */
#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/base/Assert.h"

namespace mn {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Reads little-endian whatever the host's byte order: bytes 0x34 0x12 give 0x1234. The uint8_t
// casts stop a signed char of 0x80 or above from spreading its sign into the high byte. There is
// no bounds check, so callers must make sure that both bytes exist.
uint16_t U16(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
uint32_t U32(std::string_view b, size_t at) {
    return uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16);
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, uint16_t(v & 0xFFFF));
    PutU16(out, uint16_t(v >> 16));
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Accepts only formats that the sample copy in ParseWav can handle; the returned tag is the
// resolved one, never the extensible marker.
Result<Format> ReadFormat(std::string_view chunk, const std::string& source) {
    if (chunk.size() < 16) return Error{source + ": WAV format chunk is too short"};
    Format f;
    f.tag = U16(chunk, 0);
    f.channels = U16(chunk, 2);
    f.sampleRate = U32(chunk, 4);
    f.blockAlign = U16(chunk, 12);
    f.bits = U16(chunk, 14);
    // The extensible header carries the real format in the first two bytes of its sub-format.
    if (f.tag == FORMAT_EXTENSIBLE) {
        // The sub-format starts at offset 24, so its first two bytes need a chunk of at least 26.
        if (chunk.size() < 26) return Error{source + ": WAV extensible format chunk is too short"};
        f.tag = U16(chunk, 24);
    }
    if (f.tag != FORMAT_PCM)
        return Error{source + ": unsupported WAV encoding " + std::to_string(f.tag) + " (16-bit PCM expected)"};
    if (f.bits != 16)
        return Error{source + ": unsupported " + std::to_string(f.bits) + "-bit samples (16-bit PCM expected)"};
    if (f.channels != 1 && f.channels != 2)
        return Error{source + ": unsupported channel count " + std::to_string(f.channels) + " (mono or stereo expected)"};
    if (f.sampleRate == 0 || f.sampleRate > 384000)
        return Error{source + ": bad sample rate " + std::to_string(f.sampleRate)};
    // ParseWav divides by this value and then reads two bytes per sample, so a mismatch would give
    // a wrong frame count or reads beyond the data. It must be 2 for mono and 4 for stereo.
    if (f.blockAlign != f.channels * 2)
        return Error{source + ": bad block size " + std::to_string(f.blockAlign) + " for " +
                     std::to_string(f.channels) + " channel(s) of 16-bit samples"};
    return f;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _samples(std::move(samples)) {
    MN_ASSERT(channels == 1 || channels == 2, "an audio clip is mono or stereo");
    MN_ASSERT(sampleRate > 0, "an audio clip needs a sample rate");
    MN_ASSERT(_samples.size() % size_t(channels) == 0, "an audio clip holds whole frames");
}

Result<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot be read"};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Error{path + ": cannot be read"};
    auto clip = ParseWav(bytes, path);
    if (clip) clip->SetName(std::filesystem::path(path).stem().string());
    return clip;
}

Result<AudioClip> AudioClip::ParseWav(std::string_view bytes, const std::string& source) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Error{source + ": not a WAV file (no RIFF/WAVE header)"};

    std::optional<Format> format;
    std::optional<std::string_view> data;
    // Chunks follow the header: a four-letter id, a 32-bit size, the body, a pad byte when odd.
    size_t at = 12;
    // Stops as soon as both chunks are found, so whatever follows the data is neither read nor
    // validated. Fewer than 8 leftover bytes can't hold a chunk header and also end the walk.
    while (at + 8 <= bytes.size() && !(format && data)) {
        const std::string_view id = bytes.substr(at, 4);
        const uint32_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= bytes.size(), so this subtraction can't wrap, and
        // comparing against what is left avoids adding an untested size to an offset.
        if (size > bytes.size() - body) {
            return Error{source + ": WAV chunk '" + std::string(id) + "' runs past the end of the file (" +
                         std::to_string(size) + " bytes announced, " + std::to_string(bytes.size() - body) +
                         " left)"};
        }
        if (id == "fmt ") {
            auto f = ReadFormat(bytes.substr(body, size), source);
            if (!f) return f.GetError();
            format = f.Value();
        } else if (id == "data") {
            // The format must be known first; a file with these chunks in the other order is
            // rejected.
            if (!format) return Error{source + ": WAV data chunk comes before its format chunk"};
            data = bytes.substr(body, size);
        }
        // The pad byte isn't counted in the size: a 5-byte chunk at 12 has its body at 20 and the
        // next chunk at 26. If the final pad is absent, this lands one past the end and the loop
        // simply stops.
        at = body + size + (size & 1u);
    }
    if (!format) return Error{source + ": WAV file has no format chunk"};
    if (!data) return Error{source + ": WAV file has no data chunk"};

    // A trailing partial frame is dropped rather than read past.
    const size_t frames = data->size() / format->blockAlign;
    // Ten bytes of stereo data make 10 / 4 = 2 frames, so 4 samples are read and the last 2 bytes
    // are ignored. An empty data chunk gives a clip without samples.
    std::vector<int16_t> samples(frames * format->channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(U16(*data, i * 2));
    return AudioClip(std::filesystem::path(source).stem().string(), format->channels,
                     int(format->sampleRate), std::move(samples));
}

std::string AudioClip::ToWavBytes() const {
    const uint32_t dataSize = uint32_t(_samples.size() * 2);
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte id and size fields: 44 header bytes less 8 is 36,
    // plus the samples.
    PutU32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, FORMAT_PCM);
    PutU16(out, uint16_t(_channels));
    PutU32(out, uint32_t(_sampleRate));
    PutU32(out, uint32_t(_sampleRate * _channels * 2));
    PutU16(out, uint16_t(_channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataSize);
    for (int16_t s : _samples) PutU16(out, uint16_t(s));
    return out;
}

Result<void> AudioClip::SaveWav(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Error{path + ": cannot be written"};
    const std::string bytes = ToWavBytes();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes buffered bytes, so the check below also catches a write that fails only at
    // that point.
    out.close();
    if (!out) return Error{path + ": cannot be written"};
    return {};
}

}  // namespace mn
