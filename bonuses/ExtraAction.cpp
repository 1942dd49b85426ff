/*
 * Turns the gamepad's extra button and icon on and off for a bonus, with showsExtra recording that
 * Show got through, so Hide undoes nothing that this bonus did not do.
 */
#include "bonuses/ExtraAction.h"

#include "platform/render/SpriteRenderer.h"
#include "player/Character.h"

namespace mn::extra_action {

void Show(Bonus& bonus) {
    Player* p = bonus.player();
    Character* pad = p ? p->character() : nullptr;
    if (!pad) return;
    bonus.showsExtra = true;
    pad->UseExtra(true);
    if (SpriteRenderer* picture = pad->ActionExtraSprite.Get()) picture->sprite = bonus.sprite;
}

void Hide(Bonus& bonus) {
    if (!bonus.showsExtra) return;
    bonus.showsExtra = false;
    Player* p = bonus.player();
    if (Character* pad = p ? p->character() : nullptr) pad->UseExtra(false);
}

}  // namespace mn::extra_action
