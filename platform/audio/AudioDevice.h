#pragma once
#include <memory>

namespace mn {

class AudioClip;

/// Where sound effects go: the speakers (SDL) or a recorder (headless runs, tests).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts one voice of `clip` now. `volume` >= 0 (1 = as recorded); `pitch` > 0 scales the
    /// playback speed (2 = an octave up, half as long). The clip must outlive the voice.
    virtual void Play(const AudioClip& clip, float volume, float pitch) = 0;
    /// Silences every voice at once.
    virtual void StopAll() = 0;
    /// Voices still sounding.
    virtual int VoiceCount() const = 0;
    /// Holds every sound, music included, where it is (the game is paused), or lets them go
    /// on from there. Plays started while held wait to start.
    virtual void SetHeld(bool held) = 0;
    /// Loops `clip` as the music (null: no music), fading the music that plays out and the new
    /// one in over `fadeSeconds`. The same clip again goes on where it is. The clip must
    /// outlive its playing.
    virtual void PlayMusic(const AudioClip* clip, float fadeSeconds) = 0;
    /// Music loudness 0..1 (the player's switch), reached over `fadeSeconds`.
    virtual void SetMusicVolume(float volume, float fadeSeconds) = 0;
    /// Stops the output itself (the game is hidden: no mixing, no battery), or starts it again
    /// where it stopped. Held sounds stay held; this is below the pause.
    virtual void SetPaused(bool paused) { _paused = paused; }
    bool IsPaused() const { return _paused; }

protected:
    bool _paused = false;
};

/// The process-wide audio device the game plays through.
namespace Audio {
/// Installs `device` (null puts back a NullAudio) and returns the one it replaces.
std::unique_ptr<AudioDevice> SetDevice(std::unique_ptr<AudioDevice> device);
/// The current device; a NullAudio until SetDevice is called.
AudioDevice& Device();
}  // namespace Audio

}  // namespace mn
