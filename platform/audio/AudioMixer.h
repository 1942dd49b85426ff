#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace mn {

class AudioClip;

/// The sound card's side of the game's effects: every playing voice summed into one stereo
/// stream of 16-bit samples at the output rate. Each voice has its own volume and pitch (the
/// clip is resampled by linear interpolation, so pitch 2 plays an octave up in half the time,
/// and a clip at another sample rate plays at its own speed). The sum goes through a soft
/// limiter, so any number of loud voices bends towards full scale instead of wrapping round.
///
/// Play, StopAll and VoiceCount are called on the game's thread, Mix on the device's; one
/// lock keeps them apart. Clips are held by address: once StopAll returns, no voice reads one.
class AudioMixer {
public:
    /// Voices that sound at once; a play beyond that replaces the voice that started first.
    static constexpr int MAX_VOICES = 48;
    /// Loudest volume a voice takes (louder requests are held to this).
    static constexpr float MAX_VOLUME = 4;
    /// Below this fraction of full scale the limiter leaves the sum untouched.
    static constexpr float LIMITER_KNEE = 0.75f;

    explicit AudioMixer(int sampleRate = 48000);

    /// Output frames per second; changing it applies to voices started afterwards.
    void SetSampleRate(int sampleRate);
    int sampleRate() const { return _sampleRate; }

    /// Starts a voice of `clip`. A volume below 0 (or not a number) is silence; a pitch that
    /// is not above 0 plays at pitch 1. Empty clips are ignored.
    void Play(const AudioClip& clip, float volume, float pitch);
    /// Silences every effect voice; the music goes on.
    void StopAll();
    /// Voices still sounding (effects; the music is not counted).
    int VoiceCount() const;
    /// While held, Mix writes silence and moves nothing on.
    void SetHeld(bool held);
    bool held() const;

    /// Loops `clip` as the music, cross-fading from the one playing over `fadeSeconds` (each
    /// fades linearly); null fades the music out. The clip playing already goes on as it is.
    void PlayMusic(const AudioClip* clip, float fadeSeconds);
    /// The music's master loudness (0..1), reached linearly over `fadeSeconds`.
    void SetMusicVolume(float volume, float fadeSeconds);
    /// The music clip fading in or playing, or null.
    const AudioClip* music() const;

    /// Writes `frames` stereo frames (left, right interleaved: 2 * frames samples) and moves
    /// every voice on by that much; silence when nothing plays.
    void Mix(int16_t* out, size_t frames);

    /// The limiter's curve on one sample of the sum (1 = full scale): identity up to the knee,
    /// then a smooth bend towards 1 that never passes it.
    static float Limit(float x);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;  ///< in frames of the clip
        double step = 1;      ///< clip frames per output frame
        float volume = 1;
        uint64_t order = 0;   ///< when it started, for replacing the oldest
    };

    /// A looping music clip with its fade: `gain` moves by `gainStep` per output frame
    /// towards `target`.
    struct Track {
        const AudioClip* clip = nullptr;
        double position = 0;
        double step = 1;
        float gain = 0, target = 0, gainStep = 0;
    };
    /// Per-frame step that moves `from` to `to` in `seconds` (at once when not above 0).
    float Ramp(float from, float to, float seconds) const;
    void MixTrack(Track& track, size_t frames);

    mutable std::mutex _mutex;
    std::array<Voice, MAX_VOICES> _voices{};
    /// The music coming in (or playing) and the one fading out.
    Track _music, _fading;
    float _musicVolume = 1, _musicTarget = 1, _musicStep = 0;
    bool _held = false;
    int _sampleRate;
    uint64_t _started = 0;
    std::vector<float> _sum;
};

}  // namespace mn
