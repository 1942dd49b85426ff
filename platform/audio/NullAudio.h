#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace mn {

/// An audio device that plays nothing and remembers each play: used headless and in tests.
/// A voice counts as sounding until its clip's length (divided by the pitch) has passed in
/// real time. Only the latest MAX_RECORDS plays are kept, so a long headless run stays small.
class NullAudio : public AudioDevice {
public:
    struct Played {
        std::string name;  ///< the clip's name
        float volume = 0;
        float pitch = 0;
        float time = 0;    ///< Time::unscaledTime() when it started
        float length = 0;  ///< real seconds it sounds: clip duration / pitch
    };

    static constexpr size_t MAX_RECORDS = 10000;

    void Play(const AudioClip& clip, float volume, float pitch) override;
    void StopAll() override;
    int VoiceCount() const override;
    void SetHeld(bool held) override { _held = held; }
    void PlayMusic(const AudioClip* clip, float fadeSeconds) override;
    void SetMusicVolume(float volume, float) override { _musicVolume = volume; }

    bool held() const { return _held; }
    /// Name of the music asked for last ("" for none), and its loudness.
    const std::string& music() const { return _music; }
    float musicVolume() const { return _musicVolume; }
    /// How many times the music changed.
    int musicChanges() const { return _musicChanges; }

    /// The plays since construction or Clear() (the latest MAX_RECORDS), oldest first.
    const std::deque<Played>& played() const { return _played; }
    /// Every play since construction or Clear(), the forgotten ones included.
    size_t total() const { return _total; }
    /// Plays of the clip named `name` among those kept.
    int Count(const std::string& name) const;
    void Clear();

private:
    std::deque<Played> _played;
    size_t _total = 0;
    size_t _silenced = 0;  ///< plays numbered below this were silenced by StopAll
    bool _held = false;
    std::string _music;
    float _musicVolume = 1;
    int _musicChanges = 0;
};

}  // namespace mn
