// The power commands of the Player: each needs a controlled enemy that allows Interact, and
// raises no event.
#include "enemies/Enemy.h"
#include "player/Player.h"

namespace mn {

namespace {
Enemy* AllowsInteract(const Player& p) {
    Enemy* t = p.Target();
    return t && t->IsActionAllowed(PlayerActions::Interact) ? t : nullptr;
}
}  // namespace

void Player::ActionExplodeHeadButton() {
    if (Enemy* t = AllowsInteract(*this)) t->ExplodeHead();
}

void Player::ActionGenkidama() {
    if (Enemy* t = AllowsInteract(*this)) t->GenkidamaPower();
}

void Player::ActionPulse() {
    if (Enemy* t = AllowsInteract(*this)) t->PulsePower();
}

void Player::ActionAttraction() {
    if (Enemy* t = AllowsInteract(*this)) t->AttractePower();
}

void Player::ActionAlly() {
    if (Enemy* t = AllowsInteract(*this)) t->Ally();
}

}  // namespace mn
