#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"

namespace mn {

/// Sound effects by name, loaded once from `Sounds/Effects/<name>.wav` below the resource root.
/// A clip stays in memory (and its address stays valid) until it is dropped; dropping clips
/// first silences the audio device, since its voices point at them.
class EffectClips {
public:
    /// Resource folder of the effects.
    static constexpr const char* FOLDER = "Sounds/Effects";

    /// The cache the game's sound effects use.
    static EffectClips& Shared();

    /// The clip of effect `name`, loaded on first use; null when there is no such file or it
    /// cannot be read (the reading error, which names the file, is logged once). A missing file
    /// is remembered too: one created later is seen after Clear() or a new resource root.
    const AudioClip* Find(const std::string& name);
    /// Makes `name` play `clip` without any file (tests, sounds made at run time).
    void Insert(const std::string& name, AudioClip clip);
    /// Forgets every clip.
    void Clear();
    /// Names looked up so far, found or not.
    size_t size() const { return _entries.size(); }

private:
    struct Entry {
        std::string root;                  ///< resource root it was looked up under
        std::unique_ptr<AudioClip> clip;   ///< null: no usable file
        bool inserted = false;
    };
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace mn
