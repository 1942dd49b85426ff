/*
 * Keeps the table of gamepad unlocks in order and tracks which entry the player is working
 * towards. The table is sorted once, on first need, and the current entry is found again on each
 * win. The stored level minus one is the figure compared with the table, both for finding that
 * entry and for granting its gamepad.
 */
#include "progression/UnlockManager.h"

#include <algorithm>

#include "core/DataManager.h"
#include "platform/base/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void UnlockManager::SortTable() {
    if (_sorted) return;
    _sorted = true;
    // PreviousUnlockLevel and the search in UpdateCurrent both rely on this order; entries with
    // equal levels keep their given order.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Data& a, const Data& b) { return a.unlockLevel < b.unlockLevel; });
}

void UnlockManager::OnFirstFrame() {
    SortTable();
    UpdateCurrent();
    if (Game* g = game()) g->onStateChange.AddListener(this, &UnlockManager::OnGameState);
    Log::Info(std::to_string(dataManager()->GetGamepadLevel()));
}

void UnlockManager::OnDestroyed() {
    QLBehaviour::OnDestroyed();
    if (Game* g = game()) g->onStateChange.RemoveListener(this, &UnlockManager::OnGameState);
}

void UnlockManager::OnGameState(Game::States state) {
    if (state == Game::States::Win) UpdateCurrent();
}

void UnlockManager::UpdateCurrent() {
    // The gamepad screen may read the table during the game's first frame, before ours.
    SortTable();
    const int level = dataManager()->GetLevel();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // With unlocks at 3, 6 and 10 and a stored level of 5, the test is against 4, so the entry
        // at 6 becomes current.
        if (buttons[i].unlockLevel > level - 1) {
            _hasPossibleUnlock = true;
            _current = static_cast<int>(i);
            return;
        }
    }
    // `_current` keeps its former value when no entry lies ahead, so the flag is what tells that
    // nothing is left.
    _hasPossibleUnlock = false;
}

void UnlockManager::UnlockGamepadLevel() {
    const int level = dataManager()->GetLevel();
    const int gamepad = dataManager()->GetGamepadLevel();
    for (const Data& d : buttons) {
        // The second condition keeps the stored gamepad level from being lowered or written again
        // for a gamepad already earned.
        if (d.unlockLevel == level - 1 && d.gamepadLevel > gamepad) {
            dataManager()->SetGamepadLevel(d.gamepadLevel);
            return;
        }
    }
}

// Compares with the stored level itself, not with the level minus one as UnlockGamepadLevel does.
bool UnlockManager::IsLevelToUnlock() const {
    const int level = dataManager()->GetLevel();
    return std::any_of(buttons.begin(), buttons.end(), [&](const Data& d) { return d.unlockLevel == level; });
}

int UnlockManager::PreviousUnlockLevel() const {
    // Progress towards the first entry counts from level 0.
    return _current >= 1 ? buttons[static_cast<size_t>(_current - 1)].unlockLevel : 0;
}

MN_REGISTER_TYPE(UnlockManager) {
    type.Base<QLBehaviour>()
        .Field("buttons", &UnlockManager::buttons)
        .Operation("UpdateCurrent", &UnlockManager::UpdateCurrent)
        .Operation("UnlockGamepadLevel", &UnlockManager::UnlockGamepadLevel);
}

}  // namespace mn
