/*
 * Caches sound clips by name, reading each from disk on its first lookup and returning the same
 * pointer afterwards. Entries own their clips through a unique_ptr, so map growth does not move
 * them. Before a clip is replaced or erased the audio device is silenced, because its voices may
 * still point at it.
 */
#include "platform/audio/EffectClips.h"

#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/resources/Resources.h"

namespace mn {

EffectClips& EffectClips::Shared() {
    static EffectClips shared;
    return shared;
}

const AudioClip* EffectClips::Find(const std::string& name) {
    const std::string& root = Resources::Root();
    auto it = _entries.find(name);
    if (it != _entries.end()) {
        // Inserted clips hold under any root. A null clip is a valid answer too.
        if (it->second.inserted || it->second.root == root) return it->second.clip.get();
        // The resource root moved: the old clip goes, and the device lets go of it first.
        if (it->second.clip) Audio::Device().StopAll();
        _entries.erase(it);
    }

    Entry entry;
    entry.root = root;
    const std::string path = Resources::FullPath(std::string(FOLDER) + "/" + name, ".wav");
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        auto loaded = AudioClip::LoadWav(path);
        if (loaded) {
            loaded->SetName(name);
            entry.clip = std::make_unique<AudioClip>(std::move(loaded.Value()));
        } else {
            Log::Error(loaded.ErrorMessage());
        }
    }
    // Failures are stored as well, so repeated lookups under this root neither touch the disk nor
    // log again.
    return _entries.insert_or_assign(name, std::move(entry)).first->second.clip.get();
}

void EffectClips::Insert(const std::string& name, AudioClip clip) {
    auto it = _entries.find(name);
    if (it != _entries.end() && it->second.clip) Audio::Device().StopAll();
    clip.SetName(name);
    Entry entry;
    entry.clip = std::make_unique<AudioClip>(std::move(clip));
    entry.inserted = true;
    _entries.insert_or_assign(name, std::move(entry));
}

void EffectClips::Clear() {
    if (!_entries.empty()) Audio::Device().StopAll();
    _entries.clear();
}

}  // namespace mn
