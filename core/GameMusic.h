#pragma once
#include <string>

#include "core/QLBehaviour.h"

namespace mn {

class AudioClip;
class AudioDevice;

/// The music: the home loop on the home, win and lose screens, the play loop while a level is
/// played, cross-fading from one to the other. It follows the player's music switch at once
/// (the settings panel) and holds with every other sound while the game is paused. The loops
/// are made at build time (Sounds/Music/<name>.wav).
class GameMusic : public QLBehaviour {
public:
    static constexpr const char* FOLDER = "Sounds/Music";
    static constexpr const char* HOME = "HomeLoop";
    static constexpr const char* PLAY = "PlayLoop";

    /// Loudness of the music beside the effects (0..1).
    float volume = 0.45f;
    /// Seconds over which one loop gives way to the other.
    float fadeSeconds = 1.5f;

    /// The loop the game's state asks for ("" before the game has a state).
    std::string Wanted() const;

    void OnUpdate() override;
    void OnDestroyed() override;

private:
    /// The loop `name`, loaded once; null (and a warning once) when its file cannot be read.
    static const AudioClip* Clip(const std::string& name);

    const AudioDevice* _device = nullptr;  // where the music was started (compared only)
    std::string _playing;
    float _volume = -1;
};

}  // namespace mn
