#pragma once
#include "core/QLBehaviour.h"
#include "platform/scene/Event.h"

namespace mn {

class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuUnlock;
class MenuGamepad;

/// The controller of play: home screen, play, won or lost, and back home, building each level.
class Game : public QLBehaviour {
public:
    enum class States : int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

    /// Raised with the new state, after it is stored and before the state's own actions.
    SceneEvent<States> onStateChange;
    /// Raised when a new level instance exists.
    Event<Map*> OnMapLoaded;
    /// Raised at the start of the win bookkeeping.
    Event<> OnBeforeWin;

    Ref<MenuHome> menuHome;
    Ref<MenuGame> menuGame;
    Ref<MenuLose> menuLose;
    Ref<MenuWin> menuWin;
    Ref<MenuUnlock> menuUnlock;
    Ref<MenuGamepad> menuGamepad;

    States state() const { return _state; }
    /// Assigning runs the transition; assigning the current state does nothing.
    void SetState(States s);
    Map* map() const;
    void SetMap(Map* m);

    void Win();
    void Lose();
    /// Destroys the level instance and builds the level to play next.
    void Reset();
    bool AB_NoPermanentUnlock() const;

    void OnFirstFrame() override;

private:
    void HideAllScreens();

    States _state = States::None;
    Ref<Map> _map;
};

const char* StateName(Game::States s);

}  // namespace mn
