#pragma once
#include <string>
#include <vector>

#include "bonuses/Bonus.h"
#include "core/Game.h"
#include "core/Module.h"

namespace mn {

/// The catalogue of bonuses: live copies of the templates listed in `bonuses`, their counters,
/// the permanent unlocks kept in the stored settings, and switching them on at each play.
class BonusModule : public ISingleton<BonusModule> {
public:
    static constexpr int FULLY_UNLOCK = -1;
    static inline const std::string BONUS = "BONUS";

    /// Templates in the scene; replaced by copies under the Game object at creation. The order
    /// is the catalogue order.
    std::vector<Ref<Bonus>> bonuses;

    /// The allowed entry with `key` has a counter other than 0 (false for a key not allowed).
    static bool IsBonusActive(const std::string& key);
    /// Allowed entries with a counter other than 0, in catalogue order.
    static std::vector<Bonus*> GetActiveBonuses();
    /// Allowed entries at 0, in catalogue order.
    static std::vector<Bonus*> GetInactiveBonuses();
    /// Recomputes the allowed entries from the ExcludeBonus of the map the game holds now.
    static void Reset();
    /// Gives the bonus `key` the counter `persistence`; -1 is also stored, for good.
    static void UnlockBonus(const std::string& key, int persistence = 2);
    /// The catalogue entry with `key`, excluded or not; null when there is none.
    static Bonus* Find(const std::string& key);

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void SetupBonuses();
    void UpdateBonusesOnState(Game::States state);
    int GetBonus(const std::string& key) const;
    void SetBonus(const std::string& key, int value);

    std::vector<Ref<Bonus>> _nonExcludedBonuses;
    Ref<Game> _game;
};

}  // namespace mn
