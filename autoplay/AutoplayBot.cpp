/*
 * Drives play from a hook on the Render stage. Each tick records a change of game state, then
 * hands the frame to the handler of the current screen. A change into Playing opens a level record
 * and leaving it closes the record, so results grow on state changes alone. Start must come first,
 * as ticks return at once until then. The fighter and the mechanisms are built on the same fingers
 * and gamepad, so the home and end screens lift whatever is still held before they press a button.
 */
#include "autoplay/AutoplayBot.h"

#include <cstdio>

#include "autoplay/BotSenses.h"
#include "bonuses/BonusMenu.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "enemies/Enemy.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "player/Character.h"
#include "player/Player.h"
#include "progression/Menus.h"
#include "services/QLManager.h"
#include "services/ServicesConfig.h"

namespace mn {

AutoplayBot::AutoplayBot(Scene& scene)
    : _scene(scene), _fingers(scene.Service<InputSystem>()), _fighter(_fingers, _pad), _mechanisms(_fingers, _pad) {
    // The fighter lets the mechanisms act before its own tactics, and skips them when this pointer
    // is null.
    _fighter.mechanisms = &_mechanisms;
    // At the end of the frame the bot sees what the frame did; its touches arrive in the next.
    scene.AddStageHook(FrameStage::Render, [this](float) { Tick(); });
}

// Results of earlier levels are kept, so after a second Start they still count towards
// settings.levels.
void AutoplayBot::Start(const AutoplaySettings& settings) {
    _settings = settings;
    _fighter.verbose = settings.verbose;
    _mechanisms.verbose = settings.verbose;
    _bonuses.take = settings.takeBonuses;
    _started = true;
    _finished = false;
}

// True as well while no level has been played.
bool AutoplayBot::allWon() const {
    for (const LevelResult& r : _results)
        if (!r.won) return false;
    return true;
}

std::string AutoplayBot::Describe(const LevelResult& r) {
    // A long map name is cut to fit this buffer; the lists are appended to the string afterwards
    // and are not cut by it.
    char line[160];
    std::snprintf(line, sizeof line, "level %d (%s): %s in %.1f s, %d enemies", r.level, r.map.c_str(),
                  r.won ? "won" : "lost", r.seconds, r.killed);
    std::string text = line;
    for (size_t i = 0; i < r.used.size(); ++i) text += (i == 0 ? ", used: " : ",") + r.used[i];
    for (size_t i = 0; i < r.bonuses.size(); ++i) text += (i == 0 ? ", bonuses: " : ",") + r.bonuses[i];
    return text;
}

std::string AutoplayBot::DescribeTotal() const {
    int won = 0, killed = 0;
    float seconds = 0;
    for (const LevelResult& r : _results) {
        // Whatever is not won is reported as lost, given-up levels included.
        won += r.won ? 1 : 0;
        killed += r.killed;
        seconds += r.seconds;
    }
    char line[160];
    std::snprintf(line, sizeof line, "total: %d won, %d lost in %.1f s, %d enemies", won,
                  static_cast<int>(_results.size()) - won, seconds, killed);
    return line;
}

void AutoplayBot::Note(const std::string& line) const {
    if (_settings.verbose) Log::Info("bot: " + line);
}

// ---- the frame ---------------------------------------------------------------------------------

void AutoplayBot::Tick() {
    if (!_started || _finished) return;
    _fingers.BeginFrame();
    // Track runs before the handlers, so BeginLevel has renewed the level's record by the time
    // OnPlaying uses it.
    Track();
    // Track may just have closed the last level. Later ticks return at the top, so this is the
    // place to lift what is still held.
    if (_finished) {
        _fighter.Stop();
        return;
    }
    Game* game = QLBehaviour::GAME.Get();
    if (!game) return;
    // While an advertisement is up no screen handler runs, whatever the game state; Track above
    // has still noted any change.
    if (QLManager* ql = QLBehaviour::QLMANAGER.Get(); ql && ql->adsManager.IsVisible()) {
        // An interstitial is closed; a rewarded one is watched to its end, for its reward.
        if (ql->adsManager.kind() == AdKind::Interstitial) PressMenu(AD_CLOSE);
        return;
    }
    switch (game->state()) {
        case Game::States::Home: OnHome(); break;
        case Game::States::Playing: OnPlaying(); break;
        case Game::States::Win:
        case Game::States::Lose: OnEndScreen(); break;
        case Game::States::None: break;
    }
}

// Compares with the state of the last tick, so a state entered and left between two ticks goes
// unnoticed.
void AutoplayBot::Track() {
    const Game* game = QLBehaviour::GAME.Get();
    if (!game) return;
    const int state = static_cast<int>(game->state());
    if (state == _lastState) return;
    _lastState = state;
    // Restarts the wait in PressMenu. Real time is used, so the wait does not depend on the speed
    // of game time.
    _stateSince = Time::unscaledTime();
    // A level that reaches Win after the bot gave up is still recorded as lost.
    if (_inLevel && game->state() != Game::States::Playing) EndLevel(game->state() == Game::States::Win && !_gaveUp);
    if (game->state() == Game::States::Playing) BeginLevel();
}

void AutoplayBot::BeginLevel() {
    const Game* game = QLBehaviour::GAME.Get();
    const DataManager* data = QLBehaviour::DATAMANAGER.Get();
    const Map* map = game ? game->map() : nullptr;
    _inLevel = true;
    _gaveUp = false;
    // Game time, as giveUpAfter and the level's duration are counted in it; the menu waits use
    // real time.
    _levelStart = Time::time();
    _current = LevelResult{};
    _current.level = data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
    _current.map = map ? map->gameObject().name : "none";
    // The enemies are listed once, here. Both the total and CountKilled work from this list, so an
    // enemy added later is in neither number.
    _levelEnemies.clear();
    _mechanisms.BeginLevel();
    if (map)
        for (Enemy* e : bot_senses::AllEnemies(*map)) _levelEnemies.emplace_back(e);
    _current.enemies = static_cast<int>(_levelEnemies.size());
    _current.bonuses = BotBonuses::ActiveKeys();
    // The keys seen steer EntryToTake towards bonuses the bot has not had yet.
    _bonuses.Saw(_current.bonuses);
    if (!_current.bonuses.empty()) _mechanisms.Use("bonus");  // taken on the home screen
    Note("play level " + std::to_string(_current.level) + " (" + _current.map + ")");
}

// An enemy counts as soon as its destruction is requested, not just when its reference has died,
// so a kill shows without waiting for the object to go.
int AutoplayBot::CountKilled() const {
    int killed = 0;
    for (const Ref<Enemy>& e : _levelEnemies)
        if (!e.Alive() || e->gameObject().IsDestroyRequested()) ++killed;
    return killed;
}

void AutoplayBot::EndLevel(bool won) {
    // Keeps a later change, such as from Win to Home, from closing the same level a second time.
    _inLevel = false;
    _fighter.Stop();
    _mechanisms.Stop();
    _current.used = _mechanisms.used();
    _current.won = won;
    _current.gaveUp = _gaveUp;
    _current.seconds = Time::time() - _levelStart;
    // Back home the level is on its way out with all its enemies: the count of the last frame
    // of play stands.
    const Game* game = QLBehaviour::GAME.Get();
    if (game && game->state() != Game::States::Home) _current.killed = CountKilled();
    if (!won && !_gaveUp && _settings.verbose) {
        // Who was where when the view was struck.
        const Player* player = QLBehaviour::PLAYER.Get();
        const Character* rig = player ? player->character() : nullptr;
        const Vector3 r = rig ? rig->transform().position() : Vector3();
        std::string line = "struck: view at " + bot_senses::Describe(r) + ", holding " +
                           (player && player->Target() ? player->Target()->gameObject().name : std::string("none"));
        for (const Ref<Enemy>& ref : _levelEnemies)
            if (const Enemy* e = ref.Get(); e && !e->gameObject().IsDestroyRequested() &&
                                            Vector3::Distance(e->transform().position(), r) < 8)
                line += "; " + e->gameObject().name + " at " + bot_senses::Describe(e->transform().position()) +
                        (e->state() == Enemy::State::Controlled ? " (held)" : "");
        Note(line);
    }
    _results.push_back(_current);
    Note(Describe(_current));
    // With levels = 3 the third result ends the run, and Tick notices in the same frame; with 0
    // the run never ends here.
    if (_settings.levels > 0 && static_cast<int>(_results.size()) >= _settings.levels) _finished = true;
}

// ---- screens -----------------------------------------------------------------------------------

bool AutoplayBot::PressMenu(const std::string& path) {
    const float now = Time::unscaledTime();
    // Both the screen and the last press must be menuPause old. With 0.3, a screen entered at 10.0
    // takes its first press from 10.3, and a second from 10.6 if the first went out at once. A
    // negative _lastPress means nothing was pressed yet.
    if (now - _stateSince < _settings.menuPause || (_lastPress >= 0 && now - _lastPress < _settings.menuPause))
        return false;
    if (!_fingers.Tap(path)) return false;
    // Set after an accepted tap only, so a refused one can be tried again on the next frame
    // without a new wait.
    _lastPress = now;
    Note("press " + path);
    return true;
}

namespace {
// Empty for a dead reference or a button hidden in the hierarchy; callers read that as not on
// offer.
template <class T>
std::string PathOfButton(const Ref<T>& button) {
    const T* b = button.Get();
    return b && b->gameObject().activeInHierarchy() ? BotFingers::PathOf(b->gameObject()) : std::string();
}
// Callers take bonus offers and skips only in this mode; otherwise they fall back to play,
// decline, retry or back.
bool AdsAvailable() { return ServicesConfig::Current().ads == AdsMode::Simulated; }
}  // namespace

void AutoplayBot::OnHome() {
    if (_fingers.heldCount() > 0 || _fingers.dragging()) _fighter.Stop();
    // Tick calls the screen handlers only when there is a game, so the pointer is not tested
    // again.
    const Game* game = QLBehaviour::GAME.Get();
    // A level that rewards a special gamepad's powers: that gamepad first, on the gamepad screen.
    if (const std::string pad = _mechanisms.GamepadToChoose(*game); !pad.empty() && _fingers.CanPress(pad)) {
        // The return below holds even if the press is refused, so Play is not tried while a
        // gamepad is still to be chosen. GamepadChosen hears of accepted presses only.
        if (PressMenu(pad)) _mechanisms.GamepadChosen(*game);
        return;
    }
    if (const MenuHome* home = game->menuHome.Get()) {
        if (const BonusMenu* offer = home->bonusMenu.Get(); offer && AdsAvailable()) {
            const std::string entry = _bonuses.EntryToTake(*offer, _fingers);
            if (!entry.empty()) {
                // Returns whether or not the tap went out, so that a refused tap does not let Play
                // go ahead of the bonus.
                PressMenu(entry);
                return;
            }
        }
        const std::string play = PathOfButton(home->bPlay);
        if (!play.empty() && _fingers.CanPress(play)) {
            PressMenu(play);
            return;
        }
        if (const BonusMenu* bonus = home->bonusMenu.Get()) {
            const std::string decline = PathOfButton(bonus->bNoThanks);
            if (!decline.empty() && _fingers.CanPress(decline) && !BotBonuses::TookOne(*bonus)) {
                PressMenu(decline);
                return;
            }
        }
    }
    // The gamepad screen may cover the way to play.
    if (const MenuGamepad* pads = game->menuGamepad.Get()) {
        const std::string close = PathOfButton(pads->_closeButton);
        if (!close.empty() && _fingers.CanPress(close)) PressMenu(close);
    }
}

void AutoplayBot::OnPlaying() {
    Game* game = QLBehaviour::GAME.Get();
    Player* player = QLBehaviour::PLAYER.Get();
    Map* map = game->map();
    if (!player || !map) return;
    // Once set, _gaveUp stays until the next BeginLevel: the fight does not resume, and the frames
    // that follow only look for a way out. Stopping the fighter first frees the fingers for the
    // menu buttons.
    if (!_gaveUp && Time::time() - _levelStart > _settings.giveUpAfter) {
        _gaveUp = true;
        _fighter.Stop();
        Note("give up level " + std::to_string(_current.level));
    }
    if (_gaveUp) {
        // Skipped with a rewarded advertisement when there is one, else back home.
        if (const MenuGame* menu = game->menuGame.Get()) {
            const std::string skip = PathOfButton(menu->bSkip), back = PathOfButton(menu->bBack);
            if (AdsAvailable() && !skip.empty() && _fingers.CanPress(skip)) PressMenu(skip);
            else if (!back.empty()) PressMenu(back);
        }
        return;
    }
    _fighter.Tick(*player, *map, Time::time());
    _mechanisms.Observe(*player, *map);
    // Real time here, since EXTRA_PAUSE counts real seconds, while the fighter runs on game time.
    if (_bonuses.Tick(_fingers, *player, Time::unscaledTime())) Note("press the extra action");
    // Refreshed on each frame of the fight because EndLevel keeps this value when play goes
    // straight to Home.
    _current.killed = CountKilled();
}

void AutoplayBot::OnEndScreen() {
    if (_fingers.heldCount() > 0 || _fingers.dragging()) _fighter.Stop();
    const Game* game = QLBehaviour::GAME.Get();
    if (game->state() == Game::States::Win) {
        // The unlock screen's button goes first while it can be pressed; otherwise the win
        // screen's is tried.
        if (const MenuUnlock* unlock = game->menuUnlock.Get()) {
            const std::string next = PathOfButton(unlock->bNext);
            if (!next.empty() && _fingers.CanPress(next)) {
                PressMenu(next);
                return;
            }
        }
        if (const MenuWin* win = game->menuWin.Get()) {
            const std::string next = PathOfButton(win->bNext);
            if (!next.empty()) PressMenu(next);
        }
        return;
    }
    if (const MenuLose* lose = game->menuLose.Get()) {
        // If skip is hidden or cannot be pressed, a visible retry is used even when advertisements
        // are available.
        const std::string skip = PathOfButton(lose->bSkip), retry = PathOfButton(lose->bRetry);
        if (AdsAvailable() && !skip.empty() && _fingers.CanPress(skip)) PressMenu(skip);
        else if (!retry.empty()) PressMenu(retry);
    }
}

}  // namespace mn
