/*
 * Chooses the bonus offer to press on the home screen and taps the extra action during play. The
 * active bonuses are asked of BonusModule on each call; the object itself remembers only the keys
 * seen in levels and the time of its last tap. Keys handed to Saw when a level begins change what
 * EntryToTake prefers on the next visit.
 */
#include "autoplay/BotBonuses.h"

#include "autoplay/BotFingers.h"
#include "bonuses/BlackHole.h"
#include "bonuses/SkyStrikes.h"
#include "bonuses/SpikeBall.h"
#include "enemies/Enemy.h"
#include "bonuses/Bonus.h"
#include "bonuses/BonusMenu.h"
#include "bonuses/BonusModule.h"
#include "platform/ui/Button.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

// Goes through the offers in menu order: the first pressable bonus not seen yet wins at once, and
// the first pressable one of all is kept as a fallback.
std::string BotBonuses::EntryToTake(const BonusMenu& menu, const BotFingers& fingers) const {
    if (!take || !menu.gameObject().activeInHierarchy()) return {};
    std::string first;
    bool tookOne = false;
    for (const Ref<BonusButton>& entry : menu.bonusBtn) {
        const BonusButton* e = entry.Get();
        const Button* b = e ? e->bActivate.Get() : nullptr;
        const Bonus* bonus = e ? e->data.Get() : nullptr;
        if (!b || !bonus || !b->gameObject().activeInHierarchy()) continue;
        // A visible entry that is not interactable is read as taken on this visit. It rules out
        // the fallback, but an unseen bonus is still returned.
        if (!b->interactable) {
            tookOne = true;
            continue;
        }
        const std::string path = BotFingers::PathOf(b->gameObject());
        if (!fingers.CanPress(path)) continue;
        if (!_seen.count(bonus->key)) return path;
        if (first.empty()) first = path;
    }
    // Nothing new on offer: one bonus all the same, but not a second.
    return tookOne ? std::string() : first;
}

bool BotBonuses::TookOne(const BonusMenu& menu) {
    if (!menu.gameObject().activeInHierarchy()) return false;
    for (const Ref<BonusButton>& entry : menu.bonusBtn) {
        const BonusButton* e = entry.Get();
        const Button* b = e ? e->bActivate.Get() : nullptr;
        if (b && b->gameObject().activeInHierarchy() && !b->interactable) return true;
    }
    return false;
}

bool BotBonuses::SpikeBallOn() {
    for (const Bonus* b : BonusModule::GetActiveBonuses())
        if (dynamic_cast<const SpikeBall*>(b)) return true;
    return false;
}

bool BotBonuses::IsSpikeBall(const Enemy& enemy) {
    return enemy.gameObject().GetComponentInChildren<SpikeBallBehaviour>(true) != nullptr;
}

// The enemy is not looked at; the answer depends on the active bonuses alone.
bool BotBonuses::WorthPressing(const Enemy&) {
    // A strike kills the held enemy and those around it: always worth it (with the spike ball
    // on too, the same press turns the held enemy into a ball, which the fighter then rolls).
    for (const Bonus* b : BonusModule::GetActiveBonuses())
        if (dynamic_cast<const Lightning*>(b) || dynamic_cast<const Meteor*>(b) || dynamic_cast<const BlackHole*>(b))
            return true;
    return false;
}

bool BotBonuses::Tick(BotFingers& fingers, const Player& player, float now) {
    const Enemy* target = player.Target();
    // _lastExtra starts far in the past, so the first press has no pause to wait for.
    if (!target || now - _lastExtra < EXTRA_PAUSE || !WorthPressing(*target)) return false;
    const Character* pad = player.character();
    const GameObject* button = pad ? pad->ButtonActionExtra.Get() : nullptr;
    if (!button || !button->activeInHierarchy()) return false;
    const std::string path = BotFingers::PathOf(*button);
    if (!fingers.CanPress(path) || !fingers.Tap(path)) return false;
    // Reached only after an accepted tap, so a refused one does not start the pause.
    _lastExtra = now;
    return true;
}

std::vector<std::string> BotBonuses::ActiveKeys() {
    std::vector<std::string> keys;
    for (const Bonus* b : BonusModule::GetActiveBonuses()) keys.push_back(b->key);
    return keys;
}

}  // namespace mn
