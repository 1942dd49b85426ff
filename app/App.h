#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/GlView.h"
#include "app/LevelWatcher.h"
#include "app/Options.h"
#include "platform/scene/Scene.h"

namespace mn {

class AutoplayBot;

/// The running program: resource root, stored settings, the scene, the view it is drawn in,
/// and its frame loop (a window, or headless at a fixed frame time).
class App {
public:
    explicit App(Options options) : _options(std::move(options)) {}
    ~App();

    /// Opens the OpenGL view the run draws in: the window, or off screen for a headless run
    /// that saves a screenshot; a headless run without one needs none (Prepare calls it). The
    /// error says why OpenGL cannot be had.
    Result<void> OpenView();
    /// Checks everything the run needs (the view included) before anything is written; an
    /// error says what.
    Result<void> Prepare();
    /// Runs the window loop when a window is open, else the headless loop; returns the exit code.
    int Run();
    /// Runs the headless loop at a fixed frame time; returns the exit code.
    int RunHeadless();

    Scene& scene() { return *_scene; }
    const Options& options() const { return _options; }
    GlView* view() const { return _view.get(); }

    /// Saves the frame just drawn to the --screenshot file; false (and a message on stderr)
    /// when it cannot.
    bool SaveRequestedScreenshot();
    /// Writes a picture read before to the --screenshot file; false (and a message) when not.
    bool SavePicture(const Picture& picture);
    /// With --autoplay, one line per level played and a total line; then the game state, the
    /// stored level, the current step, the controlled enemy, the frames run and the digest of the
    /// final state (StateDigest), on stdout.
    void PrintSummary() const;
    /// The exit code of a run that ended: 1 when the screenshot could not be saved or, with
    /// --autoplay --levels N, when a level was lost or fewer than N were played; else 0.
    int ExitCode(bool screenshotSaved) const;
    /// The autoplay bot playing this run (--autoplay), or null.
    AutoplayBot* bot() const { return _bot; }
    /// The bot has played every level asked for: the run is over.
    bool AutoplayDone() const;
    /// Writes the recording, quits the scene (its quit hooks run) and saves the settings; once.
    void Shutdown();

    static constexpr float HEADLESS_FRAME = 1.0f / 60;
    /// Frames of a headless run when --frames is not given (and no --autoplay --levels).
    static constexpr int64_t DEFAULT_HEADLESS_FRAMES = 600;
    /// Game seconds a headless autoplay run may take per level before it is cut short: the
    /// bot gives a level up after a minute, menus and advertisements take the rest.
    static constexpr int64_t AUTOPLAY_SECONDS_PER_LEVEL = 150;

private:
    Options _options;
    std::unique_ptr<GlView> _view;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<LevelWatcher> _watcher;
    bool _shutDown = false;
    bool _progressLost = false;  ///< the last save of the stored settings failed
    /// Jumps the player commanded in this run (for the summary).
    int _jumps = 0;
    AutoplayBot* _bot = nullptr;
    /// A data folder made for this run alone (the bot's, when no folder was named), removed
    /// at the end.
    std::string _scratchFolder;
};

}  // namespace mn
