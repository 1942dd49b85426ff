#pragma once
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/HapticDevice.h"
#include "platform/base/Result.h"

namespace mn {

/// The speakers: an SDL audio device whose callback pulls the mixer's stereo stream.
class SdlAudio : public AudioDevice {
public:
    /// Opens the default output (16-bit stereo, about 10 ms per buffer, at the rate the device
    /// prefers near 48 kHz). Fails with SDL's reason when there is no sound device.
    static Result<std::unique_ptr<SdlAudio>> Open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(const AudioClip& clip, float volume, float pitch) override { _mixer.Play(clip, volume, pitch); }
    void StopAll() override { _mixer.StopAll(); }
    int VoiceCount() const override { return _mixer.VoiceCount(); }
    void SetHeld(bool held) override { _mixer.SetHeld(held); }
    void PlayMusic(const AudioClip* clip, float fadeSeconds) override { _mixer.PlayMusic(clip, fadeSeconds); }
    void SetMusicVolume(float volume, float fadeSeconds) override { _mixer.SetMusicVolume(volume, fadeSeconds); }
    /// Stops and restarts the device's callback.
    void SetPaused(bool paused) override;

    int sampleRate() const { return _mixer.sampleRate(); }

private:
    SdlAudio() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    AudioMixer _mixer;
    unsigned _device = 0;
};

/// The rumble motor of the first haptic device SDL finds (a phone's vibrator, a pad's motors).
class SdlHaptics : public HapticDevice {
public:
    /// Fails with the reason when there is no haptic device or it cannot rumble.
    static Result<std::unique_ptr<SdlHaptics>> Open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    /// Light: a quarter strength for 40 ms; heavy: most of it for 90 ms.
    void Pulse(HapticImpact impact) override;

private:
    SdlHaptics() = default;
    void* _haptic = nullptr;
};

}  // namespace mn
