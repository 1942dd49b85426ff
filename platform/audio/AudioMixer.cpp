#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace mn {

namespace {
constexpr float FULL_SCALE = 32768.0f;
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 48000) {}

void AudioMixer::SetSampleRate(int sampleRate) {
    std::lock_guard lock(_mutex);
    if (sampleRate > 0) _sampleRate = sampleRate;
}

void AudioMixer::Play(const AudioClip& clip, float volume, float pitch) {
    if (clip.frameCount() == 0 || clip.sampleRate() <= 0) return;
    if (!(volume > 0)) volume = 0;  // also catches not-a-number
    volume = std::min(volume, MAX_VOLUME);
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

float AudioMixer::Limit(float x) {
    const float a = std::fabs(x);
    if (a <= LIMITER_KNEE) return x;
    // Slope 1 at the knee, flattening towards full scale.
    const float room = 1 - LIMITER_KNEE;
    const float bent = LIMITER_KNEE + room * std::tanh((a - LIMITER_KNEE) / room);
    return x < 0 ? -bent : bent;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(_mutex);
    _sum.assign(frames * 2, 0.0f);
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
        if (v.clip && v.position >= double(count)) v.clip = nullptr;
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        const float y = Limit(_sum[i]) * FULL_SCALE;
        out[i] = int16_t(std::clamp(std::lround(y), -32768L, 32767L));
    }
}

}  // namespace mn
