#pragma once
#include "platform/scene/Component.h"
#include "services/ABTestingManager.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/NoInternetManager.h"
#include "services/SettingManager.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

namespace mn {

/// The publisher services facade: one component in the main scene that the game reaches
/// through the static `instance`. Its services are plain member objects that live as long as
/// the facade, so the game writes `qlManager->adsManager.ShowInterstitial(...)`.
class QLManager : public Behaviour {
public:
    /// The live facade: set by the first facade's creation hook, cleared when it is destroyed.
    static inline QLManager* instance = nullptr;

    AdsManager adsManager;
    SoundManager soundManager;
    VibrationManager vibrationManager;
    ABTestingManager abTestingManager;
    NoInternetManager noInternetManager;
    SettingManager settingManager;

    ~QLManager() override;

    /// Records the start of `level` (analytics).
    void OnGameStarted(int level);
    /// Records the end of the level being played: won or lost, with a score.
    void OnGameFinished(bool levelComplete, float score = 0);

    void OnCreate() override;
    /// Ends an advertisement whose time is up.
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    Analytics _analytics;
};

}  // namespace mn
