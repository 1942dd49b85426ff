#pragma once

namespace mn {

/// The settings panel of the home screen and the player's switches behind it. The switches are
/// stored settings (1 on, 0 off; on when never set) written to disk as soon as they change.
/// The panel is a state the window layer draws: visible or not, with its switches.
class SettingManager {
public:
    static constexpr const char* SOUND = "SETTINGS_SOUND";
    static constexpr const char* MUSIC = "SETTINGS_MUSIC";
    static constexpr const char* VIBRATION = "SETTINGS_VIBRATION";

    /// Opens the panel.
    void Show() { _visible = true; }
    /// Closes the panel (its close button).
    void Hide() { _visible = false; }
    bool IsVisible() const { return _visible; }

    static bool IsSoundOn();
    static void SetSound(bool on);
    static bool IsMusicOn();
    static void SetMusic(bool on);
    static bool IsVibrationOn();
    static void SetVibration(bool on);

private:
    bool _visible = false;
};

}  // namespace mn
