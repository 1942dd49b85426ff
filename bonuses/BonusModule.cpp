/*
 * Keeps the catalogue of live bonuses and decides which of them are on during a play. At creation
 * the scene's templates are replaced by copies, and permanent unlocks are read back from the
 * stored settings. From then on the game's state changes drive it: a level ending lowers the
 * counters, and a new play switches everything off and the allowed bonuses with a counter back on.
 * The static queries work on the allowed list, which Reset rebuilds for the current map and which
 * therefore has to be called after the map changes.
 */
#include "bonuses/BonusModule.h"

#include <algorithm>

#include "core/Map.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/settings/SettingsStore.h"

namespace mn {

bool ExcludeBonus::Excludes(const std::string& key) const {
    return std::find(bonuses.begin(), bonuses.end(), key) != bonuses.end();
}

void BonusModule::OnCreate() {
    ISingleton<BonusModule>::OnCreate();
    // A module that is not the singleton's instance stops here: it makes no copies and does not
    // listen to the game.
    if (Instance() != this) return;
    SetupBonuses();
    // Kept so that OnDestroyed removes the listener from the same Game it was added to.
    _game = game();
    if (Game* g = _game.Get()) g->onStateChange.AddListener(this, &BonusModule::UpdateBonusesOnState);
}

void BonusModule::OnDestroyed() {
    ISingleton<BonusModule>::OnDestroyed();
    if (Game* g = _game.Get()) g->onStateChange.RemoveListener(this, &BonusModule::UpdateBonusesOnState);
}

void BonusModule::SetupBonuses() {
    Game* g = game();
    Scene* scene = gameObject().scene();
    for (Ref<Bonus>& entry : bonuses) {
        const Bonus* original = entry.Get();
        if (!original || !scene) {
            entry.Reset();
            continue;
        }
        GameObject* copy = scene->Instantiate(original->gameObject(), g ? &g->gameObject() : nullptr);
        Bonus* live = copy->GetComponent<Bonus>();
        // A copy without a Bonus leaves an empty entry, which is erased after the loop.
        entry = Ref<Bonus>(live);
        // Only the permanent unlock is restored. Counters such as 2 are never stored, so they do
        // not outlast the module.
        if (live && GetBonus(live->key) == FULLY_UNLOCK) live->persistence = FULLY_UNLOCK;
    }
    // A template that named no bonus leaves nothing behind in the catalogue.
    std::erase_if(bonuses, [](const Ref<Bonus>& b) { return !b.Alive(); });
    // Until the first Reset every bonus counts as allowed.
    _nonExcludedBonuses = bonuses;
}

// A counter of 2 covers two plays: on at Playing, 1 after the ending, on again, 0 after the next
// ending, then left off. The test for 1 or more leaves 0 and the permanent -1 as they are.
// Excluded bonuses lose a count too.
void BonusModule::UpdateBonusesOnState(Game::States state) {
    switch (state) {
        case Game::States::Lose:
        case Game::States::Win:
            for (const Ref<Bonus>& b : bonuses)
                if (Bonus* bonus = b.Get(); bonus && bonus->persistence >= 1) --bonus->persistence;
            break;
        case Game::States::Playing:
            // Goes over the whole catalogue, not just the allowed list, so a bonus left on from a
            // map that allowed it is switched off in one that does not. It also has to come before
            // Activate, or a bonus still on would add its listeners a second time.
            for (const Ref<Bonus>& b : bonuses)
                if (Bonus* bonus = b.Get()) bonus->Deactivate();
            for (const Ref<Bonus>& b : _nonExcludedBonuses)
                if (Bonus* bonus = b.Get(); bonus && bonus->persistence != 0) bonus->Activate();
            break;
        case Game::States::Home:
        case Game::States::None: break;
    }
}

// A bonus with key "Meteor" is stored as "BONUSMeteor"; 0 stands for nothing stored.
int BonusModule::GetBonus(const std::string& key) const { return GetInt(BONUS + key, 0); }

void BonusModule::SetBonus(const std::string& key, int value) {
    SetInt(BONUS + key, value);
    // A permanent unlock is progress: on disk at once, in case the phone kills the game.
    SettingsStore::SaveCurrent();
}

bool BonusModule::IsBonusActive(const std::string& key) {
    BonusModule* m = Instance();
    if (!m) return false;
    for (const Ref<Bonus>& b : m->_nonExcludedBonuses)
        if (const Bonus* bonus = b.Get(); bonus && bonus->key == key) return bonus->persistence != 0;
    return false;
}

// The pointers belong to the catalogue's objects and are meant for immediate use, not for keeping.
std::vector<Bonus*> BonusModule::GetActiveBonuses() {
    std::vector<Bonus*> out;
    if (BonusModule* m = Instance())
        for (const Ref<Bonus>& b : m->_nonExcludedBonuses)
            if (Bonus* bonus = b.Get(); bonus && bonus->persistence != 0) out.push_back(bonus);
    return out;
}

std::vector<Bonus*> BonusModule::GetInactiveBonuses() {
    std::vector<Bonus*> out;
    if (BonusModule* m = Instance())
        for (const Ref<Bonus>& b : m->_nonExcludedBonuses)
            if (Bonus* bonus = b.Get(); bonus && bonus->persistence == 0) out.push_back(bonus);
    return out;
}

void BonusModule::Reset() {
    BonusModule* m = Instance();
    if (!m) return;
    const Game* g = m->game();
    const Map* map = g ? g->map() : nullptr;
    // Without a game, a map or an ExcludeBonus on the map, nothing is excluded.
    const ExcludeBonus* exclude = map ? map->gameObject().GetComponent<ExcludeBonus>() : nullptr;
    m->_nonExcludedBonuses.clear();
    for (const Ref<Bonus>& b : m->bonuses)
        if (const Bonus* bonus = b.Get(); bonus && !(exclude && exclude->Excludes(bonus->key)))
            m->_nonExcludedBonuses.push_back(b);
}

void BonusModule::UnlockBonus(const std::string& key, int persistence) {
    BonusModule* m = Instance();
    if (!m) return;
    if (persistence == FULLY_UNLOCK) m->SetBonus(key, FULLY_UNLOCK);
    // Find searches the full catalogue, so an excluded bonus can be unlocked too; it takes effect
    // in a map that allows it.
    if (Bonus* bonus = Find(key)) bonus->persistence = persistence;
}

Bonus* BonusModule::Find(const std::string& key) {
    if (BonusModule* m = Instance())
        for (const Ref<Bonus>& b : m->bonuses)
            if (Bonus* bonus = b.Get(); bonus && bonus->key == key) return bonus;
    return nullptr;
}

// The counter and showsExtra are not registered: they are run-time state, set by this module and
// by the extra action.
MN_REGISTER_TYPE(Bonus) {
    type.Base<QLBehaviour>()
        .Field("key", &Bonus::key)
        .Field("sprite", &Bonus::sprite)
        .Field("cost", &Bonus::cost)
        .Operation("Activate", &Bonus::Activate)
        .Operation("Deactivate", &Bonus::Deactivate);
}
MN_REGISTER_TYPE(ExcludeBonus) { type.Base<QLBehaviour>().Field("bonuses", &ExcludeBonus::bonuses); }
MN_REGISTER_TYPE(BonusModule) { type.Base<QLBehaviour>().Field("bonuses", &BonusModule::bonuses); }

}  // namespace mn
