#pragma once
#include <set>
#include <string>
#include <vector>

namespace mn {

class BonusMenu;
class BotFingers;
class Enemy;
class Player;

/// What the bot does with bonuses, through the same touches as a person: on the home screen
/// it takes an offered bonus by watching the rewarded advertisement (one it has not had yet
/// first), and in play it presses the gamepad's extra action while a sky strike is on and an
/// enemy is held. The spike ball is the fighter's to play (BotFighter): it turns the enemy it
/// holds into a ball and rolls it into the others.
class BotBonuses {
public:
    /// Take offers (true) or always decline them.
    bool take = true;
    /// Real seconds between two presses of the extra action.
    static constexpr float EXTRA_PAUSE = 1.0f;

    /// The object path of the offer entry to press now, or empty: none worth it, or offers are
    /// declined.
    std::string EntryToTake(const BonusMenu& menu, const BotFingers& fingers) const;
    /// A bonus of the offer was unlocked on this visit: the bot waits for Play rather than
    /// decline.
    static bool TookOne(const BonusMenu& menu);
    /// Presses the extra action when it is shown, the player holds a target and the last press
    /// is a moment ago. True when pressed.
    bool Tick(BotFingers& fingers, const Player& player, float now);
    /// Remembers the bonuses active in a level being played.
    void Saw(const std::vector<std::string>& keys) { _seen.insert(keys.begin(), keys.end()); }
    const std::set<std::string>& seen() const { return _seen; }

    /// Whether the extra action does good on `target` with the bonuses on now.
    static bool WorthPressing(const Enemy& target);
    /// The spike ball is on: the extra action turns the held enemy into a ball of spikes.
    static bool SpikeBallOn();
    /// `enemy` has been turned into a ball of spikes.
    static bool IsSpikeBall(const Enemy& enemy);
    /// Keys of the bonuses active now, in catalogue order.
    static std::vector<std::string> ActiveKeys();

private:
    std::set<std::string> _seen;
    float _lastExtra = -1e9f;
};

}  // namespace mn
