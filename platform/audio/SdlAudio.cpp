/*
 * Connects the audio and haptic interfaces to SDL. Each Open starts its SDL subsystem, acquires a
 * device and undoes the earlier steps if a later one fails; after success the destructor does the
 * undoing. SDL then calls Callback for each buffer, which has the mixer fill it, while game calls
 * reach the same mixer under its lock.
 */
#include "platform/audio/SdlAudio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace mn {

namespace {

/// Keeps stderr quiet while it lives. The sound libraries below SDL print their own lines
/// when a machine has no sound card; SDL's error text already says what matters, once.
class QuietStderr {
public:
    QuietStderr() {
        // Text buffered so far must reach the real stderr before the descriptor is redirected.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed first, so text buffered during the quiet time goes to /dev/null and not to the
        // restored stderr.
        std::fflush(stderr);
        if (_saved >= 0) {
            dup2(_saved, STDERR_FILENO);
            close(_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

}  // namespace

Result<std::unique_ptr<SdlAudio>> SdlAudio::Open() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Error{std::string("audio: no sound system (") + SDL_GetError() + ")"};
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    // The callback gets this raw address; it stays valid when the unique_ptr is moved to the
    // caller, because the object itself does not move.
    want.userdata = audio.get();
    // The format and channel count stay ours (SDL converts if it must); the rate may follow the device.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        // The reason is copied before the quit call, which could change SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Error{"audio: no sound device can be opened (" + why + ")"};
    }
    audio->_device = id;
    // SDL opens devices paused, so the mixer learns the real rate before the first callback can
    // run.
    audio->_mixer.SetSampleRate(have.freq);
    SDL_PauseAudioDevice(id, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    // Without a device there is nothing to undo: a failed Open has already quit the subsystem.
    if (_device) {
        // Closing waits for a running callback, so the mixer is not read after this.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Only the device stops; the mixer's held state is left as it is.
void SdlAudio::SetPaused(bool paused) {
    _paused = paused;
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SdlAudio::Callback(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    // A stereo frame takes 4 bytes, so a 2048-byte buffer holds 512 frames.
    const size_t frames = size_t(bytes) / (2 * sizeof(int16_t));
    audio->_mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
}

Result<std::unique_ptr<SdlHaptics>> SdlHaptics::Open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return Error{std::string("haptics: not available (") + SDL_GetError() + ")"};
    if (SDL_NumHaptics() < 1) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return Error{"haptics: no haptic device"};
    }
    SDL_Haptic* haptic = SDL_HapticOpen(0);
    // The null test comes first, so the rumble calls only see an open device.
    if (!haptic || SDL_HapticRumbleSupported(haptic) != SDL_TRUE || SDL_HapticRumbleInit(haptic) != 0) {
        std::string why = haptic ? "the device cannot rumble" : SDL_GetError();
        if (haptic) SDL_HapticClose(haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return Error{"haptics: " + why};
    }
    // From here the destructor is responsible for closing the device and quitting the subsystem.
    std::unique_ptr<SdlHaptics> out(new SdlHaptics());
    out->_haptic = haptic;
    return out;
}

SdlHaptics::~SdlHaptics() {
    if (_haptic) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(_haptic));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void SdlHaptics::Pulse(HapticImpact impact) {
    const bool heavy = impact == HapticImpact::Heavy;
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_haptic), heavy ? 0.8f : 0.25f, heavy ? 90 : 40);
}

}  // namespace mn
