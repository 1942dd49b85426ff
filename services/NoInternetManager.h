#pragma once
#include <memory>

namespace mn {

/// Tells whether the device can reach the network.
class ConnectivityProbe {
public:
    virtual ~ConnectivityProbe() = default;
    /// Called once a frame while the home screen shows: keep it cheap.
    virtual bool IsConnected() = 0;
};

/// A probe whose answer is set by hand (tests, `--offline` style switches).
class FixedConnectivity : public ConnectivityProbe {
public:
    explicit FixedConnectivity(bool connected = true) : connected(connected) {}
    bool IsConnected() override { return connected; }
    bool connected;
};

/// The no-connection notice: a state the window layer draws while it is visible.
class NoInternetManager {
public:
    /// Shows the notice while the probe reports no network, hides it otherwise.
    void CheckInternet();
    bool IsNoticeVisible() const { return _noticeVisible; }
    /// Replaces the probe; null puts back the default, which is always connected.
    void SetProbe(std::shared_ptr<ConnectivityProbe> probe) { _probe = std::move(probe); }

private:
    std::shared_ptr<ConnectivityProbe> _probe;
    bool _noticeVisible = false;
};

}  // namespace mn
