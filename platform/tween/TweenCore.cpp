/*
 * Turns a time on the tween's timeline, delay included, into a pass number and a position inside
 * that pass, and has the subclass write that state. Times are absolute, so a sequence can also
 * move a tween backwards; start values are captured once, when the delay has passed.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/tween/TweenRunner.h"

namespace mn {

TweenCore::TweenCore(TweenRunner& r) : id(TweenRunner::NextId()), runner(r) {}

double TweenCore::TotalDuration() const {
    const int passes = EffectiveLoops();
    if (passes < 0) return std::numeric_limits<double>::infinity();
    return double(delay) + double(std::max(0.0f, duration)) * passes;
}

bool TweenCore::Goto(double time) {
    if (time < delay) {
        // Only a sequence moving backwards brings a started tween back into its delay.
        if (_started) Evaluate(0, 0);
        _lastTime = time;
        return false;
    }
    if (!_started) {
        _started = true;
        Start();
        if (dead) return false;
    }
    const double total = TotalDuration();
    const int passes = EffectiveLoops();
    const bool atEnd = time >= total;
    int64_t loop = 0;
    double loopTime = 0;
    if (duration <= 0) {
        // A zero-length tween is at its end as soon as it starts.
        loop = passes < 0 ? 0 : passes - 1;
        loopTime = 0;
    } else if (atEnd) {
        // The division below would give pass `passes` at 0, one past the last, and a restarting
        // tween would jump back to its start value.
        loop = passes - 1;
        loopTime = duration;
    } else {
        const double inside = time - delay;
        loop = static_cast<int64_t>(std::floor(inside / duration));
        loopTime = inside - double(loop) * duration;
    }
    Evaluate(loop, loopTime);
    // True only on crossing the end, so repeated calls past it don't complete again; `_lastTime`
    // starts at -1, so a zero-length tween still arrives at time 0.
    const bool arrived = atEnd && _lastTime < total;
    _lastTime = time;
    return arrived;
}

void TweenCore::GotoEnd() {
    if (EffectiveLoops() > 0) {
        Goto(TotalDuration());
        return;
    }
    // Endless: finish the pass under way.
    if (!_started) {
        _started = true;
        Start();
        if (dead) return;
    }
    int64_t loop = 0;
    if (duration > 0 && _lastTime > delay)
        loop = static_cast<int64_t>(std::floor((_lastTime - delay) / duration));
    Evaluate(loop, std::max(0.0f, duration));
}

void PropertyTween::Evaluate(int64_t loop, double loopTime) {
    double t = duration > 0 ? loopTime / duration : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0 - t;
    const double phase = EaseValue(ease, static_cast<float>(t));
    // Incremental pass 2 at phase 0.25 gives 2.25.
    const double progress = loopType == LoopType::Incremental ? double(loop) + phase : phase;
    Write(progress, phase);
}

}  // namespace mn
