/*
 * Drives play as a state machine in which SetState is the single path between home, play, lose and
 * win. Each transition stores the state, tells the listeners, and then reports to the services and
 * switches screens. Entering Home also calls Reset, which replaces the level instance, so a level
 * is normally ready before play is requested. The Map listens to the state change to start its
 * first step and calls back with Win after its last one.
 */
#include "core/Game.h"

#include "core/AMenu.h"
#include "core/DataManager.h"
#include "core/Map.h"
#include "core/ResourcesManager.h"
#include "platform/math/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "progression/Menus.h"
#include "progression/UnlockManager.h"
#include "services/QLManager.h"
#include "bonuses/BonusMenu.h"

namespace mn {

const char* StateName(Game::States s) {
    switch (s) {
        case Game::States::None: return "None";
        case Game::States::Home: return "Home";
        case Game::States::Playing: return "Playing";
        case Game::States::Lose: return "Lose";
        case Game::States::Win: return "Win";
    }
    return "?";
}

Map* Game::map() const { return _map.Get(); }
void Game::SetMap(Map* m) { _map = m; }

void AMenu::Display() { gameObject().SetActive(true); }
void AMenu::Hide() { gameObject().SetActive(false); }

void Game::OnFirstFrame() {
    if (Game* g = game()) g->SetState(States::Home);
}

// Only a running level can be won, so a second call, or one after a loss, does nothing.
void Game::Win() {
    if (Game* g = game(); g && g->state() == States::Playing) g->SetState(States::Win);
}

void Game::Lose() {
    if (state() == States::Playing) SetState(States::Lose);
}

// Without a QLManager the player counts as outside the sample.
bool Game::AB_NoPermanentUnlock() const {
    QLManager* ql = qlManager();
    return ql && ql->abTestingManager.IsPlayerSample("NoPermanentUnlock");
}

// The menu references are used without a test, so all six must be bound before the first
// transition.
void Game::HideAllScreens() {
    menuHome->Hide();
    menuGame->Hide();
    menuLose->Hide();
    menuWin->Hide();
    menuUnlock->Hide();
    menuGamepad->Hide();
}

void Game::SetState(States s) {
    if (s == _state) return;
    // No play without a map: the home screen says why instead of a level with nothing in it.
    if (s == States::Playing && !_map.Alive()) {
        // One more attempt to build the level. If it fails, the state stays as it was and no
        // listener is called.
        Reset();
        if (!_map.Alive()) return;
    }
    // Stored before the event because listeners read state() themselves, as Map::OnGameState does.
    _state = s;
    onStateChange.Invoke(s);
    QLManager* ql = qlManager();
    switch (s) {
        case States::Home:
            HideAllScreens();
            menuHome->Display();
            // The home screen is already displayed here, so a notice set by Reset appears on it.
            Reset();
            menuHome->bonusMenu->Display();
            menuGamepad->Display();
            break;
        case States::Playing:
            if (ql) ql->OnGameStarted(dataManager()->GetLevel());
            HideAllScreens();
            menuGame->Display();
            break;
        case States::Lose:
            if (ql) ql->OnGameFinished(false, 0);
            HideAllScreens();
            menuLose->Display();
            if (ql) ql->soundManager.PlayEffect("Lose", 1, Random::Cosmetic().Range(0.8f, 1.2f), "", 0.03f);
            break;
        case States::Win:
            OnBeforeWin.Invoke();
            resourcesManager()->SetMapLast(nullptr);
            // Reported before NextLevel, while the stored level is still the one just won: after
            // winning level 4 the store holds 4 here and 5 after the next line.
            if (ql) ql->OnGameFinished(true, 0);
            dataManager()->NextLevel();
            HideAllScreens();
            // The unlock screen takes the place of the win screen when there is something to
            // unlock; one of the two is displayed, not both.
            if (menuUnlock->unlockManager.Alive() && menuUnlock->unlockManager->hasPossibleUnlock())
                menuUnlock->Display();
            else
                menuWin->Display();
            if (ql) ql->soundManager.PlayEffect("Win", 1, Random::Cosmetic().Range(1.0f, 1.2f), "", 0.03f);
            break;
        case States::None: break;
    }
}

void Game::Reset() {
    Scene* scene = gameObject().scene();
    if (Map* old = _map.Get()) scene->Destroy(&old->gameObject());
    Map* prototype = resourcesManager()->GetMap();
    if (!prototype) {
        // An empty reference makes SetState refuse Playing until a later Reset succeeds.
        _map.Reset();
        if (menuHome.Alive()) menuHome->ShowNotice("No level can be played: its files are damaged. See the log.");
        return;
    }
    if (menuHome.Alive()) menuHome->ShowNotice("");
    // The level is played on a copy placed under this object, so the prototype stays unchanged for
    // the next Reset.
    GameObject* copy = scene->Instantiate(prototype->gameObject(), &gameObject());
    _map = Ref<Map>(copy->GetComponent<Map>());
    // Raised last, so map() already returns the new level inside the handlers.
    OnMapLoaded.Invoke(_map.Get());
}

MN_REGISTER_TYPE(QLBehaviour) {}
MN_REGISTER_TYPE(AMenu) { type.Base<QLBehaviour>().Operation("Display", &AMenu::Display).Operation("Hide", &AMenu::Hide); }
MN_REGISTER_TYPE(Game) {
    type.Base<QLBehaviour>()
        .Field("onStateChange", &Game::onStateChange)
        .Field("menuHome", &Game::menuHome)
        .Field("menuGame", &Game::menuGame)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Field("menuUnlock", &Game::menuUnlock)
        .Field("menuGamepad", &Game::menuGamepad)
        .Operation("Win", &Game::Win)
        .Operation("Lose", &Game::Lose)
        .Operation("Reset", &Game::Reset);
}

}  // namespace mn
