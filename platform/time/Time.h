#pragma once
#include <cstdint>

namespace mn {

/// The game's clocks. Scaled time stops when the time scale is 0; real (unscaled) time goes on.
/// Written by the frame function only.
class Time {
public:
    static constexpr float FIXED_DELTA = 0.02f;
    /// At most this many fixed steps run in one frame, so a long frame cannot snowball.
    static constexpr int MAX_FIXED_STEPS = 5;

    static float deltaTime() { return S().delta; }
    static float unscaledDeltaTime() { return S().unscaledDelta; }
    /// Scaled seconds since start (during a fixed step: the time of that step).
    static float time() { return S().time; }
    static float unscaledTime() { return S().unscaledTime; }
    static float fixedDeltaTime() { return FIXED_DELTA; }
    static float timeScale() { return S().scale; }
    static void SetTimeScale(float scale) { S().scale = scale >= 0 ? scale : 0; }
    /// While paused, scaled time stands still whatever the time scale (which is kept, so an
    /// advertisement that restores its own scale does not end a pause); real time goes on.
    static void SetPaused(bool paused) { S().paused = paused; }
    static bool paused() { return S().paused; }
    static uint64_t frameCount() { return S().frame; }
    static bool inFixedStep() { return S().inFixedStep; }

    /// Back to time zero (a new scene).
    static void Reset() { S() = State{}; }

private:
    friend class Scene;
    struct State {
        float delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, scale = 1;
        float frameDelta = 0;
        uint64_t frame = 0;
        bool inFixedStep = false;
        bool paused = false;
    };
    static State& S() {
        static State s;
        return s;
    }
};

}  // namespace mn
