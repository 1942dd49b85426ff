/*
 * Sums the effect voices and up to two looping music tracks into one float buffer, then bends the
 * sum through the limiter and converts it to 16-bit stereo. The control calls only change voices,
 * tracks and targets; sound is made when Mix runs. Mix holds the shared mutex for a whole buffer,
 * so a change lands between buffers, not inside one. Playback speed is worked out when a clip
 * starts, while fades advance frame by frame as the buffer is mixed.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace mn {

namespace {
// Samples are divided by this when summed and multiplied by it when written, so in between 1 means
// full scale.
constexpr float FULL_SCALE = 32768.0f;
}  // namespace

// The rate must stay above 0, because every playback step is divided by it.
AudioMixer::AudioMixer(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 48000) {}

void AudioMixer::SetSampleRate(int sampleRate) {
    std::lock_guard lock(_mutex);
    if (sampleRate > 0) _sampleRate = sampleRate;
}

void AudioMixer::Play(const AudioClip& clip, float volume, float pitch) {
    // Returning before a slot is chosen keeps an empty clip from displacing a voice that is
    // sounding.
    if (clip.frameCount() == 0 || clip.sampleRate() <= 0) return;
    if (!(volume > 0)) volume = 0;  // also catches not-a-number
    volume = std::min(volume, MAX_VOLUME);
    // Infinity passes the first test, but its step would end the voice after a single frame.
    if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1;

    std::lock_guard lock(_mutex);
    // A free voice, or else the one that has sounded longest.
    Voice* slot = &_voices[0];
    for (Voice& v : _voices) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.order < slot->order) slot = &v;
    }
    slot->clip = &clip;
    slot->position = 0;
    // Clip frames per output frame: a 22050 Hz clip at pitch 2 into 48000 Hz steps 2 * 22050 /
    // 48000 = 0.91875.
    slot->step = double(pitch) * double(clip.sampleRate()) / double(_sampleRate);
    slot->volume = volume;
    slot->order = ++_started;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) v.clip = nullptr;
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(_mutex);
    return int(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void AudioMixer::SetHeld(bool held) {
    std::lock_guard lock(_mutex);
    _held = held;
}

bool AudioMixer::held() const {
    std::lock_guard lock(_mutex);
    return _held;
}

// Going from 0 to 1 in 0.5 s at 48000 Hz gives 1 / 24000 per frame. Without a duration the step is
// larger than the distance, and Toward stops it at the target.
float AudioMixer::Ramp(float from, float to, float seconds) const {
    if (!(seconds > 0)) return std::fabs(to - from) + 1;  // one frame does it
    return std::fabs(to - from) / (seconds * float(_sampleRate));
}

void AudioMixer::PlayMusic(const AudioClip* clip, float fadeSeconds) {
    // An empty clip counts as no music; MixTrack takes frame numbers modulo the length, which must
    // not be 0.
    if (clip && (clip->frameCount() == 0 || clip->sampleRate() <= 0)) clip = nullptr;
    std::lock_guard lock(_mutex);
    if (clip && clip == _music.clip) {
        _music.target = 1;
        _music.gainStep = Ramp(_music.gain, 1, fadeSeconds);
        return;
    }
    // The swap keeps position and gain: if A has faded to 0.3 while B rose to 0.7, asking for A
    // again takes A from 0.3 up and B from 0.7 down.
    if (clip && clip == _fading.clip) std::swap(_music, _fading);  // coming back: from where it is
    else {
        // What fades out is what is heard most; the quieter one is dropped.
        if (_music.clip && (!_fading.clip || _music.gain >= _fading.gain)) _fading = _music;
        _music = Track{};
        if (clip) {
            _music.clip = clip;
            _music.step = double(clip->sampleRate()) / double(_sampleRate);
        }
    }
    _fading.target = 0;
    _fading.gainStep = Ramp(_fading.gain, 0, fadeSeconds);
    if (_music.clip) {
        _music.target = 1;
        _music.gainStep = Ramp(_music.gain, 1, fadeSeconds);
    }
    // Ramp's large step alone would act one frame late, since MixTrack applies the gain before
    // moving it.
    if (!(fadeSeconds > 0)) {  // at once, from the next frame mixed
        _fading = Track{};
        _music.gain = _music.clip ? 1.0f : 0.0f;
    }
}

void AudioMixer::SetMusicVolume(float volume, float fadeSeconds) {
    if (!(volume > 0)) volume = 0;
    volume = std::min(volume, 1.0f);
    std::lock_guard lock(_mutex);
    _musicTarget = volume;
    _musicStep = Ramp(_musicVolume, volume, fadeSeconds);
    if (!(fadeSeconds > 0)) _musicVolume = volume;
}

const AudioClip* AudioMixer::music() const {
    std::lock_guard lock(_mutex);
    return _music.clip;
}

namespace {
/// `value` moved by `step` towards `target`, never past it.
float Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}
}  // namespace

// Adds one track to _sum and advances its position and gain. The master volume is followed in a
// local copy, so the second track starts from the same value as the first.
void AudioMixer::MixTrack(Track& track, size_t frames) {
    if (!track.clip) return;
    const std::vector<int16_t>& s = track.clip->samples();
    const size_t count = track.clip->frameCount();
    const bool stereo = track.clip->channels() == 2;
    // A loop: the frame after the last is the first again.
    const auto at = [&](size_t frame, int channel) -> float {
        frame %= count;
        return float(s[stereo ? frame * 2 + size_t(channel) : frame]);
    };
    float volume = _musicVolume;
    for (size_t i = 0; i < frames; ++i) {
        const size_t f = size_t(track.position);
        // Linear interpolation: position 10.25 gives three quarters of frame 10 and one quarter of
        // frame 11.
        const float t = float(track.position - double(f));
        const float left = at(f, 0) + (at(f + 1, 0) - at(f, 0)) * t;
        const float right = stereo ? at(f, 1) + (at(f + 1, 1) - at(f, 1)) * t : left;
        const float gain = track.gain * volume / FULL_SCALE;
        _sum[i * 2] += left * gain;
        _sum[i * 2 + 1] += right * gain;
        track.position += track.step;
        // Subtracting the length keeps the fraction across the loop point: in a clip of 100
        // frames, 100.4 goes on at 0.4.
        if (track.position >= double(count)) track.position -= double(count);
        track.gain = Toward(track.gain, track.target, track.gainStep);
        volume = Toward(volume, _musicTarget, _musicStep);
    }
    // A finished fade-out lets go of its clip pointer. A track with target 1 stays, even at gain
    // 0.
    if (track.gain <= 0 && track.target <= 0) track = Track{};
}

float AudioMixer::Limit(float x) {
    const float a = std::fabs(x);
    if (a <= LIMITER_KNEE) return x;
    // Slope 1 at the knee, flattening towards full scale.
    const float room = 1 - LIMITER_KNEE;
    // For x = 1 this is 0.75 + 0.25 * tanh(1), about 0.94.
    const float bent = LIMITER_KNEE + room * std::tanh((a - LIMITER_KNEE) / room);
    return x < 0 ? -bent : bent;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(_mutex);
    // Returning here leaves positions, fades and the master volume untouched, so everything
    // resumes where it was.
    if (_held) {
        std::fill(out, out + frames * 2, int16_t(0));
        return;
    }
    _sum.assign(frames * 2, 0.0f);
    // Both tracks follow the same master volume; it moves on once, after both.
    const float volumeBefore = _musicVolume;
    MixTrack(_fading, frames);
    MixTrack(_music, frames);
    // One move of step times frames ends where the local copies in MixTrack ended, apart from
    // rounding. It also runs without any music, so a volume fade goes on in silence.
    _musicVolume = Toward(volumeBefore, _musicTarget, _musicStep * float(frames));
    for (Voice& v : _voices) {
        if (!v.clip) continue;
        const std::vector<int16_t>& s = v.clip->samples();
        const size_t count = v.clip->frameCount();
        const bool stereo = v.clip->channels() == 2;
        const float gain = v.volume / FULL_SCALE;
        // Past the last frame the wave continues as silence, so the end does not click.
        const auto at = [&](size_t frame, int channel) -> float {
            if (frame >= count) return 0;
            return float(s[stereo ? frame * 2 + size_t(channel) : frame]);
        };
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= double(count)) {
                v.clip = nullptr;
                break;
            }
            const size_t f = size_t(v.position);
            const float t = float(v.position - double(f));
            const float left = at(f, 0) + (at(f + 1, 0) - at(f, 0)) * t;
            const float right = stereo ? at(f, 1) + (at(f + 1, 1) - at(f, 1)) * t : left;
            _sum[i * 2] += left * gain;
            _sum[i * 2 + 1] += right * gain;
            v.position += v.step;
        }
        // A voice that ends exactly with this buffer is freed now, so VoiceCount drops it and Play
        // can reuse its slot without waiting for the next Mix.
        if (v.clip && v.position >= double(count)) v.clip = nullptr;
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        const float y = Limit(_sum[i]) * FULL_SCALE;
        // Full scale comes out as 32768, one more than int16_t holds, hence the clamp.
        out[i] = int16_t(std::clamp(std::lround(y), -32768L, 32767L));
    }
}

}  // namespace mn
