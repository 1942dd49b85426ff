#include "services/QLManager.h"

#include "platform/base/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(QLManager) { type.Base<Behaviour>(); }

QLManager::~QLManager() {
    // A facade torn down without its destruction hook (a scene that never created it) must
    // not leave the game a dangling facade.
    if (instance == this) instance = nullptr;
}

void QLManager::OnCreate() {
    if (instance && instance != this) {
        Log::Warning("QLManager: a second services facade on '" + gameObject().name +
                     "' is ignored; the first one stays");
        return;
    }
    instance = this;
}

void QLManager::OnUpdate() { adsManager.Update(); }

void QLManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void QLManager::OnGameStarted(int level) { _analytics.LevelStarted(level); }

void QLManager::OnGameFinished(bool levelComplete, float score) { _analytics.LevelFinished(levelComplete, score); }

}  // namespace mn
