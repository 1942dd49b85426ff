#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenTypes.h"

namespace mn {

/// The scene's tweens: advances them at the Tweens moment of the frame on scaled time (a time
/// scale of 0 freezes them; tweens set to unscaled go on). Reached with
/// `scene.Service<TweenRunner>()`; game code normally uses the `Tween` and `Sequence` handles.
class TweenRunner : public SceneService {
public:
    explicit TweenRunner(Scene& scene);
    ~TweenRunner() override;

    /// One frame of tweens; `dt` is the scaled frame time. Called by the frame.
    void Update(float dt);

    /// Takes ownership of a new tween; it first advances at the next Update.
    TweenCore& Add(std::unique_ptr<TweenCore> tween);
    /// The live tween with this id (in this runner or any other), or null.
    static TweenCore* Find(uint64_t id);
    /// Ends a tween. With `complete` it first writes its end value and calls its completion
    /// (not when its target is gone). Killing a sequence kills what it plays.
    void Kill(TweenCore& tween, bool complete);
    /// Kills every tween (sequences' tweens included) whose target is `target`; returns how many.
    int KillTarget(ObjectId target, bool complete);
    /// Kills every tween.
    void KillAll(bool complete = false);
    /// Live tweens whose target is `target`.
    int CountTarget(ObjectId target) const;
    /// Live tweens, those inside sequences included.
    size_t ActiveCount() const;

    /// Moves a tween to `time`, then calls its update callback and, for a tween inside a
    /// sequence reaching its end, its completion. Returns true when it arrived at its end.
    bool Step(TweenCore& tween, double time, bool nested);

    // Offset tweens (shakes, punches) on one transform value share a rest value, read by the
    // first of them: each writes rest + the sum of every member's offset, so when the last
    // one finishes the value is exactly the rest again.
    void JoinOffset(Transform& t, OffsetChannel channel, const TweenCore& member);
    void WriteOffset(Transform& t, OffsetChannel channel, const TweenCore& member, Vector3 offset, bool snapping);
    void LeaveOffset(ObjectId transform, OffsetChannel channel, const TweenCore& member);

    /// A fresh id, unique in the process.
    static uint64_t NextId();

private:
    struct OffsetGroup {
        ObjectId transform;
        OffsetChannel channel;
        Vector3 rest;
        std::vector<std::pair<const TweenCore*, Vector3>> members;
    };
    void MarkDead(TweenCore& tween);
    void Finish(TweenCore& tween);
    void Cleanup();
    OffsetGroup* FindGroup(ObjectId transform, OffsetChannel channel);

    std::vector<std::unique_ptr<TweenCore>> _tweens;
    std::unordered_map<uint64_t, TweenCore*> _byId;
    std::vector<OffsetGroup> _groups;
    bool _updating = false;
};

}  // namespace mn
