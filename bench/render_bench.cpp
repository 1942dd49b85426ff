// The time to draw one frame of the game under OpenGL (off screen, so under Mesa's software
// renderer on a machine without a GPU): the scene's 3D picture and its interface, finished
// (glFinish), at the phone's default size 540 x 1170. The game is run to a chosen moment
// first, then the same frame is drawn again and again.
//   Home  - the home screen over the first level, after 30 frames.
//   Play  - the first level in play: Play pressed at frame 5, 200 frames run.
//   Level - level N (the argument) in play after 200 frames: more enemies and objects.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/render/RenderWorld.h"

namespace mn {
namespace {

std::unique_ptr<App> StartGame(int level, int64_t frames, bool play) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("marionette-render-bench-" + std::to_string(level));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Options o;
    o.headless = true;
    o.screenshot = (dir / "unused.png").string();  // asks for the off-screen OpenGL view
    o.dataDir = dir.string();
    o.ads = "none";
    o.width = 540;
    o.height = 1170;
    o.startLevel = level;
    if (play) {
        o.input = (dir / "play.json").string();
        std::ofstream(o.input) << R"([{"frame": 5, "click": "Canvas/MenuHome/Play"}])";
    }
    auto app = std::make_unique<App>(o);
    if (auto r = app->Prepare(); !r) {
        std::fprintf(stderr, "render bench: %s\n", r.ErrorMessage().c_str());
        return nullptr;
    }
    app->view()->Attach(app->scene());
    for (int64_t f = 0; f < frames; ++f) app->scene().RunFrame(App::HEADLESS_FRAME);
    return app;
}

void DrawFrames(benchmark::State& state, App* app) {
    if (!app) {
        state.SkipWithError("no OpenGL view");
        return;
    }
    RenderWorld& world = app->scene().Service<RenderWorld>();
    for (auto _ : state) {
        world.Render();
        glFinish();
    }
    state.counters["drawCalls"] = world.stats().drawCalls;
    state.counters["triangles"] = double(world.stats().triangles);
}

void BM_RenderHome(benchmark::State& state) {
    auto app = StartGame(1, 30, false);
    DrawFrames(state, app.get());
}
BENCHMARK(BM_RenderHome)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderPlay(benchmark::State& state) {
    auto app = StartGame(1, 200, true);
    DrawFrames(state, app.get());
}
BENCHMARK(BM_RenderPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderLevel(benchmark::State& state) {
    auto app = StartGame(int(state.range(0)), 200, true);
    DrawFrames(state, app.get());
}
BENCHMARK(BM_RenderLevel)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mn
