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
    /// Scaled seconds since start (during a fixed step: the time of that step), as the float
    /// the game's own arithmetic has always used.
    static float time() { return static_cast<float>(S().time); }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    /// The same clocks at full precision, which waits and delayed calls compare with: the
    /// clocks are kept in double, since a float clock stops advancing by a frame's time after
    /// a few days of play.
    static double preciseTime() { return S().time; }
    static double preciseUnscaledTime() { return S().unscaledTime; }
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
    /// Puts both clocks at `seconds` since start (tests of long sessions).
    static void SetElapsed(double seconds) { S().time = S().unscaledTime = seconds; }

    /// A clock `now` moved on by `delta`. For the first hour the sum is rounded as a float
    /// clock rounds it, so recorded plays replay frame for frame as they were recorded; past
    /// it, a float would drift and then stop, and the sum is a plain double.
    static double Advance(double now, float delta) {
        if (now < FLOAT_CLOCK_SECONDS) return double(float(now) + delta);
        return now + double(delta);
    }
    /// Seconds from `start` to `now` on such a clock, rounded the same way.
    static double Elapsed(double now, double start) {
        if (now < FLOAT_CLOCK_SECONDS) return double(float(now) - float(start));
        return now - start;
    }
    static constexpr double FLOAT_CLOCK_SECONDS = 4096;

private:
    friend class Scene;
    struct State {
        float delta = 0, unscaledDelta = 0, scale = 1;
        double time = 0, unscaledTime = 0;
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
