#pragma once

namespace mn {

/// The game's pause: scaled time stands still, every sound holds where it is, and the pause
/// screen shows over whatever was on screen until the player resumes. One path serves every
/// cause: the pause button, the window losing focus or being minimised, the system sending the
/// game to the background. Nothing pauses by itself in a headless run.
class GamePause {
public:
    /// Why the game paused (for the log; every cause pauses the same way).
    enum class Cause { Player, FocusLost, Minimised, Background };

    /// Pauses the game; pausing again changes nothing.
    static void Pause(Cause cause);
    /// Goes on from where the game was paused (the resume button).
    static void Resume();
    static bool IsPaused();
};

const char* CauseName(GamePause::Cause cause);

}  // namespace mn
