/*
 * Runs one advertisement at a time, with _kind as both the state and the lock. A request that
 * passes CanShow stores its callback and calls Begin, which stops game time; Update, Close or
 * SkipToEnd then leads to Finish, which restores time and calls back. A refused request gets its
 * callback before the method returns.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <utility>

#include "platform/time/Time.h"
#include "services/ServicesConfig.h"

namespace mn {

AdsManager::~AdsManager() {
    if (_kind != AdKind::None) Time::SetTimeScale(_savedTimeScale);
}

bool AdsManager::CanShow() const {
    return ServicesConfig::Current().ads == AdsMode::Simulated && _kind == AdKind::None;
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    bool show = CanShow();
    // The wait counts from the end of the last advertisement of either kind: with a wait of 30,
    // one that ended at 100 blocks an unforced interstitial at 120 and allows it at 130.
    if (show && !force && _anyShown) {
        const float wait = delai >= 0 ? delai : ServicesConfig::Current().interstitialInterval;
        const float since = Time::unscaledTime() - _lastEndedAt;
        // A clock that went back (a new scene) counts as long enough.
        if (since >= 0 && since < wait) show = false;
    }
    if (!show) {
        if (action) action();
        return false;
    }
    _onInterstitialClosed = std::move(action);
    Begin(AdKind::Interstitial, ServicesConfig::Current().interstitialSeconds);
    return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    if (!CanShow()) {
        if (action) action(false);
        return false;
    }
    _onRewardedClosed = std::move(action);
    Begin(AdKind::Rewarded, ServicesConfig::Current().rewardedSeconds);
    return true;
}

float AdsManager::SecondsLeft() const {
    if (_kind == AdKind::None) return 0;
    return static_cast<float>(std::max(0.0, _endsAt - Time::unscaledTime()));
}

void AdsManager::Close() {
    // A 5-second advertisement begun at 10 counts as unwatched when closed at 14 and as watched at
    // 15.
    if (_kind != AdKind::None) Finish(Time::unscaledTime() >= _endsAt);
}

void AdsManager::SkipToEnd() {
    if (_kind != AdKind::None) Finish(true);
}

void AdsManager::Update() {
    if (_kind != AdKind::None && Time::unscaledTime() >= _endsAt) Finish(true);
}

void AdsManager::Begin(AdKind kind, float seconds) {
    _kind = kind;
    // The end is set in unscaled time because the scale of 0 set below would keep a scaled clock
    // from reaching it.
    _endsAt = Time::unscaledTime() + std::max(0.0f, seconds);
    _savedTimeScale = Time::timeScale();
    Time::SetTimeScale(0);
}

void AdsManager::Finish(bool watched) {
    // Everything is settled before the callback runs: it may show the next advertisement.
    const AdKind kind = std::exchange(_kind, AdKind::None);
    auto onInterstitial = std::exchange(_onInterstitialClosed, nullptr);
    auto onRewarded = std::exchange(_onRewardedClosed, nullptr);
    Time::SetTimeScale(_savedTimeScale);
    _anyShown = true;
    _lastEndedAt = Time::unscaledTime();
    if (kind == AdKind::Interstitial && onInterstitial) onInterstitial();
    if (kind == AdKind::Rewarded && onRewarded) onRewarded(watched);
}

}  // namespace mn
