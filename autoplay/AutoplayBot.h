#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/BotBonuses.h"
#include "autoplay/BotFighter.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotMechanisms.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace mn {

class Enemy;

/// How the bot plays.
struct AutoplaySettings {
    /// Levels to play; then the bot stops. 0: it plays on for as long as the game runs.
    int levels = 1;
    /// Game seconds after which a level is given up (and counted lost).
    float giveUpAfter = 60;
    /// Real seconds the bot waits on a screen before pressing, as a person would.
    float menuPause = 0.3f;
    /// Log every decision.
    bool verbose = false;
    /// Take the home screen's bonus offers (when advertisements can be watched), or decline.
    bool takeBonuses = true;
};

/// What came of one level played.
struct LevelResult {
    /// The stored level played (1 for the first).
    int level = 0;
    /// Name of its map, e.g. "Map0".
    std::string map;
    bool won = false;
    /// Given up after the time allowed.
    bool gaveUp = false;
    /// Game seconds from the start of play to the end of the level.
    float seconds = 0;
    /// Enemies of the level gone by its end, and all of them.
    int killed = 0;
    int enemies = 0;
    /// Keys of the bonuses active in the level, in catalogue order.
    std::vector<std::string> bonuses;
    /// The mechanisms the bot used in it (AllMechanisms' names), in the order first used.
    std::vector<std::string> used;
};

/// The autoplay bot: `scene.Service<AutoplayBot>()` then Start(settings). It plays through the
/// same input path as a person: presses on-screen buttons by their object paths (a finger down
/// and up at the button's centre, queued in the input system) and aims by drags. At the end of
/// every frame it looks at the game and queues the touches of the next one. On the home screen
/// it presses play (or the bonus offer's decline), closes interstitial advertisements and sits
/// rewarded ones out, fights each level (BotFighter), presses next on the win or unlock screen;
/// a lost level is skipped with a rewarded advertisement (retried when there are none). Same
/// seed, same play.
class AutoplayBot : public SceneService {
public:
    explicit AutoplayBot(Scene& scene);

    void Start(const AutoplaySettings& settings);
    bool started() const { return _started; }
    /// Every level asked for has been played.
    bool finished() const { return _finished; }
    const std::vector<LevelResult>& results() const { return _results; }
    bool allWon() const;
    const AutoplaySettings& settings() const { return _settings; }
    /// Every bonus active in some level played so far.
    const std::set<std::string>& bonusesSeen() const { return _bonuses.seen(); }

    /// "level 1 (Map0): won in 12.3 s, 3 enemies", then ", used: lever,carry" when it used
    /// mechanisms and ", bonuses: Meteor,Bear" when bonuses were active.
    static std::string Describe(const LevelResult& result);
    /// "total: 9 won, 1 lost in 123.4 s, 30 enemies".
    std::string DescribeTotal() const;

    /// Object path of the advertisement's close button.
    static constexpr const char* AD_CLOSE = "ServiceOverlays/Ad/Close";

private:
    void Tick();
    void Track();
    void BeginLevel();
    void EndLevel(bool won);
    /// Enemies of the level being played that are gone.
    int CountKilled() const;
    void OnHome();
    void OnPlaying();
    void OnEndScreen();
    /// Presses the button once its screen has been up a moment; false when not (yet) pressed.
    bool PressMenu(const std::string& path);
    void Note(const std::string& line) const;

    Scene& _scene;
    AutoplaySettings _settings;
    BotFingers _fingers;
    BotGamepad _pad;
    BotFighter _fighter;
    BotMechanisms _mechanisms;
    BotBonuses _bonuses;
    bool _started = false;
    bool _finished = false;
    int _lastState = -1;
    float _stateSince = 0;  // real time at which the state was entered
    float _lastPress = -1;  // real time of the last menu press

    // The level being played.
    bool _inLevel = false;
    bool _gaveUp = false;
    float _levelStart = 0;
    LevelResult _current;
    std::vector<Ref<Enemy>> _levelEnemies;
    std::vector<LevelResult> _results;
};

}  // namespace mn
