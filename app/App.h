#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/scene/Scene.h"

namespace mn {

/// The running program: resource root, stored settings, the scene and its frame loop.
class App {
public:
    explicit App(Options options) : _options(std::move(options)) {}
    ~App();

    /// Checks everything the run needs before anything is written; an error says what.
    Result<void> Prepare();
    /// Runs the headless loop at a fixed frame time; returns the exit code.
    int RunHeadless();

    Scene& scene() { return *_scene; }
    const Options& options() const { return _options; }

    static constexpr float HEADLESS_FRAME = 1.0f / 60;
    /// Frames of a headless run when --frames is not given.
    static constexpr int64_t DEFAULT_HEADLESS_FRAMES = 600;

private:
    void Shutdown();
    /// The game state, the stored level and the current step, on stdout.
    void PrintSummary() const;

    Options _options;
    std::unique_ptr<Scene> _scene;
    bool _shutDown = false;
};

}  // namespace mn
