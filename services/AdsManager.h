#pragma once
#include <functional>

namespace mn {

enum class AdKind { None, Interstitial, Rewarded };

/// Interstitial and rewarded advertisements. In the simulated mode an advertisement is a
/// full-screen state that the window layer draws (IsVisible, kind, SecondsLeft) and closes on a
/// tap (Close). While one shows, game time is stopped (time scale 0) and put back afterwards;
/// advertisements count real time. Each request's callback is called exactly once.
class AdsManager {
public:
    AdsManager() = default;
    /// A facade going away mid-advertisement gives the game its time back; the pending
    /// callback is dropped, since the objects it would call may be gone too.
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    /// Shows an interstitial and calls `action` when it closes; when none can be shown, calls
    /// `action` at once and returns false. `delai` >= 0 is the least real seconds since the last
    /// advertisement (< 0: the configured interval); `force` ignores that wait. None can be shown
    /// without advertisements (ads mode none) or while another advertisement is up.
    bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
    /// Shows a rewarded advertisement; `action(true)` when it was watched to its end,
    /// `action(false)` when closed early, or at once (returning false) when none can be shown.
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsInterstitialOrRewardedVisible() const { return _kind != AdKind::None; }

    // The state the window layer draws and the input it gives.
    bool IsVisible() const { return _kind != AdKind::None; }
    AdKind kind() const { return _kind; }
    /// Real seconds until the advertisement ends by itself; 0 when none shows.
    float SecondsLeft() const;
    /// The close button: ends the advertisement now. A rewarded one pays only if its time is up.
    void Close();
    /// Ends the advertisement as if watched to its end (tests, the autoplay bot).
    void SkipToEnd();
    /// Ends the advertisement whose time is up; the facade calls it every frame.
    void Update();

private:
    bool CanShow() const;
    void Begin(AdKind kind, float seconds);
    void Finish(bool watched);

    AdKind _kind = AdKind::None;
    double _endsAt = 0;        ///< Time::unscaledTime() at which it ends by itself
    float _savedTimeScale = 1;
    bool _anyShown = false;
    float _lastEndedAt = 0;    ///< Time::unscaledTime() at which the last one ended
    std::function<void()> _onInterstitialClosed;
    std::function<void(bool)> _onRewardedClosed;
};

}  // namespace mn
