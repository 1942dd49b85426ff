#pragma once
// Runner-side state of one tween or sequence. Game code holds `Tween` / `Sequence` handles
// instead; these objects live in the TweenRunner and die with it.
#include <cstdint>
#include <functional>

#include "platform/scene/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenEnums.h"

namespace mn {

class TweenRunner;

/// A timeline element: delay, then `loops` passes of `duration` seconds. Subclasses write values.
class TweenCore {
public:
    explicit TweenCore(TweenRunner& runner);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings, changed through the handles.
    float duration = 0;
    float delay = 0;
    /// Number of passes; -1 for endless. A tween inside a sequence plays its loops too,
    /// an endless one counts as one pass there.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    /// Advances on real time (goes on while the game's time scale is 0).
    bool unscaled = false;
    bool paused = false;
    /// Object the tween works on; when it is gone the tween is killed without callbacks.
    ObjectId target;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // State, written by the runner and the sequences.
    uint64_t id = 0;
    TweenRunner& runner;
    /// The sequence that plays this tween, or null for a tween the runner advances itself.
    TweenCore* parent = nullptr;
    bool dead = false;
    /// Inside Goto or a callback of this tween (guards re-entrant completion).
    bool busy = false;
    /// A kill with completion asked for while busy; done as soon as the update returns.
    bool completeRequested = false;
    /// Seconds since the first advance, delay included (top-level tweens only).
    double elapsed = 0;

    bool started() const { return _started; }
    /// Seconds from the start of the delay to the end of the last pass; infinite for endless
    /// loops at the top level.
    double TotalDuration() const;
    /// Passes to play: -1 endless; an endless tween inside a sequence, or of zero length, plays once.
    int EffectiveLoops() const {
        if (loops == 0 || (loops < 0 && (parent || duration <= 0))) return 1;
        return loops;
    }
    bool TargetAlive() const { return target.IsNull() || Object::Find(target) != nullptr; }
    /// Places the tween at `time` seconds after its delay began and writes its values there.
    /// Returns true when this move arrives at the end of the last pass.
    bool Goto(double time);
    /// Writes the end of the last pass (or of the current one, for endless loops).
    void GotoEnd();
    /// The tween died (completed, killed or lost its target); release what it holds.
    virtual void OnDeath() {}
    virtual bool IsSequence() const { return false; }

protected:
    /// Captures start values; called once, when the delay has passed.
    virtual void Start() = 0;
    /// Writes the state at `loopTime` seconds into pass `loop` (0-based).
    virtual void Evaluate(int64_t loop, double loopTime) = 0;

private:
    bool _started = false;
    double _lastTime = -1;
};

/// A tween of one property: maps time to eased progress and lets the subclass write it.
class PropertyTween : public TweenCore {
public:
    using TweenCore::TweenCore;

protected:
    /// `progress` runs 0..1 over a pass (k..k+1 over pass k in incremental mode); `phase` is
    /// the eased position inside the current pass, backwards on the way back of a yoyo.
    virtual void Write(double progress, double phase) = 0;
    void Evaluate(int64_t loop, double loopTime) final;
};

/// Blend that lands exactly on `b` at p == 1 and on `a` at p == 0.
inline float BlendExact(float a, float b, double p) {
    return static_cast<float>(a * (1.0 - p) + b * p);
}

}  // namespace mn
