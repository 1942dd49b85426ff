#pragma once
// The gamepad's extra action button as the sky strikes and the spike ball use it: a press
// runs the bonus's launcher; while the bonus is on, the current gamepad shows the extra
// button and the bonus's icon.
#include "bonuses/Bonus.h"
#include "player/Player.h"

namespace mn::extra_action {

/// Shows the current gamepad's extra icon (with the bonus's picture) and button.
void Show(Bonus& bonus);
/// Hides the current gamepad's extra icon and button, if this bonus showed them: switching
/// off a bonus that was never on leaves the gamepad as it is.
void Hide(Bonus& bonus);

template <class T>
void Bind(T& bonus, void (T::*launcher)()) {
    if (Player* p = bonus.player()) p->OnClickExtra.AddListener(&bonus, launcher);
    Show(bonus);
}

template <class T>
void Unbind(T& bonus, void (T::*launcher)()) {
    if (Player* p = bonus.player()) p->OnClickExtra.RemoveListener(&bonus, launcher);
    Hide(bonus);
}

}  // namespace mn::extra_action
