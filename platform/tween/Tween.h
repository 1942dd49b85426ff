#pragma once
// Tweens as the game starts them:
//   Tween::MoveLocalPosition(cap, {0, -0.042f, 0}, 0.25f);
//   Tween::Scale(weapon, 0.0f, 0.25f).SetEase(Ease::InBack).OnComplete([=] { ... });
//   Tween::RotateLocal(door, {0, 0, 90}, 0.5f).SetEase(Ease::OutBounce);
// A handle is an id: it stays safe to use (and reads inactive) after the tween has ended.
// Tweens of a transform target it, so they end silently when its object is destroyed; a
// getter/setter tween that reaches into an object should be given that object with SetTarget.
#include <cstdint>
#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenEnums.h"

namespace mn {

class Scene;
class Transform;

/// What every tween and sequence handle can ask and do.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : _id(id) {}

    /// 0 for an empty handle.
    uint64_t Id() const { return _id; }
    /// The tween exists and has neither finished nor been killed.
    bool IsActive() const { return Core() != nullptr; }
    /// Active and not paused.
    bool IsPlaying() const;
    /// Ends the tween. With `complete` it first writes its end value (the end of the current
    /// pass for endless loops) and calls its completion. Does nothing on an inactive handle.
    void Kill(bool complete = false) const;
    /// Stops advancing (the values stay where they are) until Play.
    void Pause() const;
    void Play() const;

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a._id == b._id; }

protected:
    TweenCore* Core() const;

    uint64_t _id = 0;
};

/// Fluent settings shared by tweens and sequences; each returns the handle for chaining and
/// does nothing on an inactive handle. Set them before the tween is appended to a sequence.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    /// Easing curve of each pass (default OutQuad). A sequence's own timeline stays linear.
    Self& SetEase(Ease ease) { return Apply([&](TweenCore& c) { c.ease = ease; }); }
    /// Seconds to wait before the first pass (once, not before every pass).
    Self& SetDelay(float seconds) { return Apply([&](TweenCore& c) { c.delay = seconds > 0 ? seconds : 0; }); }
    /// Number of passes (-1 for endless) and what happens between them.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Apply([&](TweenCore& c) {
            c.loops = count;
            c.loopType = type;
        });
    }
    /// The object the tween works for: killed with KillTarget(target), and killed without
    /// callbacks as soon as that object is gone.
    Self& SetTarget(ObjectId target) { return Apply([&](TweenCore& c) { c.target = target; }); }
    Self& SetTarget(const Object* target) { return SetTarget(target ? target->Id() : ObjectId{}); }
    template <class T>
    Self& SetTarget(const Ref<T>& target) {
        return SetTarget(target.Id());
    }
    /// Runs on real time, so it goes on while the game's time scale is 0.
    Self& SetUnscaled(bool unscaled = true) { return Apply([&](TweenCore& c) { c.unscaled = unscaled; }); }
    /// Called after every write.
    Self& OnUpdate(std::function<void()> call) {
        return Apply([&](TweenCore& c) { c.onUpdate = std::move(call); });
    }
    /// Called once, after the final value is written; not when killed without completing or
    /// when the target is gone. A tween inside a sequence completes on every pass of the sequence.
    Self& OnComplete(std::function<void()> call) {
        return Apply([&](TweenCore& c) { c.onComplete = std::move(call); });
    }

private:
    template <class F>
    Self& Apply(F&& f) {
        if (TweenCore* c = Core()) f(*c);
        return static_cast<Self&>(*this);
    }
};

/// A tween handle, and the factories that start tweens. A new tween first moves at the next
/// Tweens moment of the frame and reads its start value then (after its delay).
class Tween : public TweenSettings<Tween> {
public:
    using TweenSettings::TweenSettings;

    // Values through a getter and a setter (numbers, vectors, colours, interface fill amounts),
    // in the current scene.
    static Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween Vector(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to,
                        float duration);
    static Tween ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color to,
                         float duration);
    /// Only the alpha of the colour moves; red, green and blue are read again at every write.
    static Tween Alpha(std::function<Color()> get, std::function<void(const Color&)> set, float to,
                       float duration);
    /// The fill amount of an interface image (any float through getter and setter).
    static Tween FillAmount(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
        return Float(std::move(get), std::move(set), to, duration);
    }

    // Transforms. Each targets the transform.
    static Tween MovePosition(Transform& t, Vector3 to, float duration);
    static Tween MoveLocalPosition(Transform& t, Vector3 to, float duration);
    /// One axis (0 x, 1 y, 2 z) of the world or local position; the other axes stay free.
    static Tween MoveAxis(Transform& t, int axis, float to, float duration, bool local);
    static Tween MoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration, false); }
    static Tween MoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration, false); }
    static Tween MoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration, false); }
    static Tween MoveLocalX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration, true); }
    static Tween MoveLocalY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration, true); }
    static Tween MoveLocalZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration, true); }
    /// World rotation to Euler angles in degrees.
    static Tween Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween RotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween Rotate(Transform& t, Quaternion to, float duration);
    static Tween RotateLocal(Transform& t, Quaternion to, float duration);
    /// Local scale.
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration) {
        return Scale(t, Vector3(uniform, uniform, uniform), duration);
    }

    /// Moves the world position to `end` in `jumps` hops of height `power` above the straight
    /// line, landing exactly on `end`. The ease shapes the progress along the whole path.
    static Tween Jump(Transform& t, Vector3 end, float power, int jumps, float duration, bool snapping = false);
    static Tween JumpLocal(Transform& t, Vector3 end, float power, int jumps, float duration,
                           bool snapping = false);

    /// Jitters the local position around the position it had when the shake started:
    /// `vibrato` direction changes per second, each within `randomness` degrees (0..180) of the
    /// reverse of the previous direction, up to `strength` per axis (a zero axis stays still),
    /// fading to nothing when `fadeOut`. Ends exactly where it started, as does a kill with
    /// completion. Draws from the cosmetic stream (Random::Cosmetic), never the game's. Shakes and punches on the same transform add
    /// up while they overlap, around the position the first of them found; the last one to
    /// end puts it back there exactly. Other writes to the position meanwhile are overridden.
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true) {
        return ShakePosition(t, duration, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                             fadeOut);
    }
    /// A blow of the local position toward `punch` that swings back and forth about the start
    /// `vibrato` times per second, decaying, and ends exactly at the start. `elasticity` (0..1)
    /// scales the swings beyond the start.
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// The same on the local scale.
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

    /// Kills every tween whose target is `target` (tweens inside sequences included; the
    /// sequence plays on without them). Returns how many.
    static int KillTarget(ObjectId target, bool complete = false);
    /// The same; for a scene object, the tweens of its transform are included.
    static int KillTarget(const Object& target, bool complete = false);
    /// At least one live tween targets `target` (for a scene object: it or its transform).
    static bool IsTweening(const Object& target);
};

/// A timeline of tweens, intervals and callbacks, played as one tween: loops, delay, kill and
/// completion apply to the whole. Build it in the frame it is created; once it has started it
/// takes nothing new. Tweens appended must be new (not yet started) and in no other sequence.
class Sequence : public TweenSettings<Sequence> {
public:
    using TweenSettings::TweenSettings;

    /// An empty sequence in the current scene (or in `scene`).
    static Sequence Create();
    static Sequence Create(Scene& scene);

    /// Plays `tween` after everything so far.
    Sequence& Append(const TweenHandle& tween);
    /// Plays `tween` together with the element appended or inserted last.
    Sequence& Join(const TweenHandle& tween);
    /// Plays `tween` from `at` seconds after the sequence starts.
    Sequence& Insert(float at, const TweenHandle& tween);
    /// Waits `seconds` after everything so far.
    Sequence& AppendInterval(float seconds);
    /// Calls `call` after everything so far (again on every pass, and on the way back of a yoyo).
    Sequence& AppendCallback(std::function<void()> call);
    Sequence& InsertCallback(float at, std::function<void()> call);
    /// Length of one pass, in seconds, as built so far.
    float Duration() const;

private:
    Sequence& Place(const TweenHandle& tween, int how, float at);
};

}  // namespace mn
