/*
 * Turns presses of the power buttons into commands for the enemy the player controls. Six of the
 * seven actions forward to a Player command, which does its own target checks, and then fire the
 * rig's press trigger, so the model shows the press even when the command was refused or there is
 * no player. The meteor button reads the target itself and keeps its own cooldown.
 */
#include "player/PowerButtons.h"

#include "bonuses/MeteorBehaviour.h"
#include "core/Game.h"
#include "core/Map.h"
#include "enemies/Enemy.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"
#include "player/Player.h"

namespace mn {

void BAction5::Action() {
    // The model shows the press even when nothing is launched.
    RigTrigger("PressAction5");
    Player* p = player();
    Enemy* target = p ? p->Target() : nullptr;
    // This return comes before the cooldown is touched, so a press without a target does not cost
    // a volley.
    if (!target) return;
    // With `_rate` 2 and the last volley at 10, a press at 11.9 is dropped and one at 12 launches.
    if (Time::time() - _launchTime < _rate) return;
    _launchTime = Time::time();
    Game* g = game();
    Map* level = g ? g->map() : nullptr;
    // Without a game or a map the volley still launches, with null for the level object.
    MeteorBehaviour::LaunchVolley(_meteorPrefab, target->transform().position(),
                                  level ? &level->gameObject() : nullptr);
}

void BAlly::Action() {
    if (Player* p = player()) p->ActionAlly();
    RigTrigger("PressAction3");
}

void BAlly2::Action() {
    if (Player* p = player()) p->ActionAlly();
    RigTrigger("PressAction4");
}

void BExplodeHEad::Action() {
    if (Player* p = player()) p->ActionExplodeHeadButton();
    RigTrigger("PressAction3");
}

void BExplosionHead::Action() {
    if (Player* p = player()) p->ActionExplodeHeadButton();
    RigTrigger("PressAction5");
}

void BGenkidama::Action() {
    if (Player* p = player()) p->ActionGenkidama();
    RigTrigger("PressAction2");
}

void BPulse2::Action() {
    if (Player* p = player()) p->ActionPulse();
    RigTrigger("PressAction6");
}

MN_REGISTER_TYPE(BAction5) {
    type.Base<BAction>()
        .Field("_meteorPrefab", &BAction5::_meteorPrefab)
        .Field("_rate", &BAction5::_rate)
        .Field("_launchTime", &BAction5::_launchTime);
}
MN_REGISTER_TYPE(BAlly) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BAlly2) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BExplodeHEad) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BExplosionHead) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BGenkidama) { type.Base<BAction>(); }
MN_REGISTER_TYPE(BPulse2) { type.Base<BAction>(); }

}  // namespace mn
