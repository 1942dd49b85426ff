#pragma once
#include <string>

#include "services/RepeatGuard.h"

namespace mn {

/// Plays the game's sound effects by name through the current audio device.
class SoundManager {
public:
    /// Plays effect `song` (the file Sounds/Effects/<song>.wav) once at `volume` (>= 0) and
    /// `pitch` (> 0). Dropped when the same song and key were accepted less than `delta` real
    /// seconds ago, and while the player has switched sound effects off. A song without a
    /// sound file logs "[SOUNDMANAGER] EFFECT NOT FOUND <song>".
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = 0.03f);

private:
    RepeatGuard _guard;
};

}  // namespace mn
