#pragma once
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace mn {

class Game;
class DataManager;
class ResourcesManager;
class QLManager;
class Player;
class Cam;

/// Base of every game component: typed access to the six game-wide objects, delayed
/// callbacks, and a destruction hook that is skipped while the application quits.
class QLBehaviour : public Behaviour {
public:
    // Registry slots, filled from the scene by creation hooks; a destroyed object reads empty.
    static inline Ref<Game> GAME;
    static inline Ref<DataManager> DATAMANAGER;
    static inline Ref<ResourcesManager> RESOURCESMANAGER;
    static inline Ref<QLManager> QLMANAGER;
    static inline Ref<Player> PLAYER;
    static inline Ref<Cam> CAM;

    /// Set when the application quits; from then on OnDestroyNotQuitting is not called.
    bool isQuitting = false;

    Game* game() const;
    DataManager* dataManager() const;
    ResourcesManager* resourcesManager() const;
    QLManager* qlManager() const;
    Player* player() const;
    Cam* cam() const;

    /// Creation hook: fills the registry. Derived components that override it call it first.
    void OnCreate() override;
    /// Application-quit hook: only sets isQuitting.
    void OnQuit() override { isQuitting = true; }
    /// Destruction hook: calls OnDestroyNotQuitting unless the application is quitting.
    void OnDestroyed() override;
    /// Clean-up that must not run during application shutdown.
    virtual void OnDestroyNotQuitting() {}

    /// Calls `action` once after `delay` seconds (real time when `unscaled`), never before the
    /// next frame; never if this object is destroyed or deactivated first.
    void InvokeCallback(float delay, std::function<void()> action, bool unscaled = false);

    /// Empties every slot (a new scene in tests).
    static void ClearRegistry();

private:
    static bool IsInit();
};

}  // namespace mn
