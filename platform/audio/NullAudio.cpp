/*
 * Records plays and music changes instead of making sound. Nothing ends a voice: VoiceCount works
 * out from start times, lengths and the StopAll mark which plays would still sound.
 */
#include "platform/audio/NullAudio.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/time/Time.h"

namespace mn {

void NullAudio::Play(const AudioClip& clip, float volume, float pitch) {
    const float length = pitch > 0 ? clip.duration() / pitch : clip.duration();
    _played.push_back({clip.name(), volume, pitch, static_cast<float>(Time::unscaledTime()), length});
    ++_total;
    if (_played.size() > MAX_RECORDS) _played.pop_front();
}

void NullAudio::PlayMusic(const AudioClip* clip, float) {
    const std::string name = clip ? clip->name() : std::string();
    // Music is compared by name, so another clip of the same name is no change.
    if (name == _music) return;
    _music = name;
    ++_musicChanges;
}

void NullAudio::StopAll() { _silenced = _total; }

int NullAudio::VoiceCount() const {
    const float now = Time::unscaledTime();
    // Kept plays are numbered from here: after 12000 plays with 10000 kept, the oldest is number
    // 2000, comparable with _silenced.
    const size_t first = _total - _played.size();  // number of the oldest play kept
    int count = 0;
    for (size_t i = 0; i < _played.size(); ++i) {
        const Played& p = _played[i];
        if (first + i >= _silenced && p.time <= now && now < p.time + p.length) ++count;
    }
    return count;
}

int NullAudio::Count(const std::string& name) const {
    return int(std::count_if(_played.begin(), _played.end(), [&](const Played& p) { return p.name == name; }));
}

void NullAudio::Clear() {
    _played.clear();
    _music.clear();
    _musicChanges = 0;
    _total = 0;
    _silenced = 0;
}

}  // namespace mn
