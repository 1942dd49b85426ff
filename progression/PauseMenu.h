#pragma once
#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Button;

/// The pause screen and the in-game pause button. It sits on an object that stays active, so
/// it can show its screen whenever the game is paused, from the button or from the window
/// losing focus (GamePause), and hide it on resume.
class PauseMenu : public QLBehaviour {
public:
    /// The screen shown while paused: a shade over the game that takes every touch, and
    /// `bResume` on it.
    Ref<GameObject> screen;
    Ref<Button> bResume;
    /// The in-game screen's pause button.
    Ref<Button> bPause;

    void OnFirstFrame() override;
    void OnAfterUpdate() override;
};

}  // namespace mn
