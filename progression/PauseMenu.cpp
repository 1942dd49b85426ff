/*
 * Keeps the pause screen in step with GamePause by comparing the two after every update. The
 * buttons only change the pause state and never touch the screen, so a pause from any other source
 * shows it as well.
 */
#include "progression/PauseMenu.h"

#include "core/GamePause.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace mn {

void PauseMenu::OnFirstFrame() {
    if (Button* b = bPause.Get()) b->onClick.AddListener([] { GamePause::Pause(GamePause::Cause::Player); }, this);
    if (Button* b = bResume.Get()) b->onClick.AddListener([] { GamePause::Resume(); }, this);
    // Applies the state at once, in case the scene left the screen active.
    OnAfterUpdate();
}

void PauseMenu::OnAfterUpdate() {
    GameObject* s = screen.Get();
    const bool paused = GamePause::IsPaused();
    if (s && s->activeSelf() != paused) s->SetActive(paused);
}

MN_REGISTER_TYPE(PauseMenu) {
    type.Base<QLBehaviour>()
        .Field("screen", &PauseMenu::screen)
        .Field("bResume", &PauseMenu::bResume)
        .Field("bPause", &PauseMenu::bPause);
}

}  // namespace mn
