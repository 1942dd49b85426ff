/*
 * Builds tweens and sequences, registers them with a scene's TweenRunner and hands back handles
 * that hold just an id. Each handle call looks the id up again, so a handle whose tween is gone
 * does nothing. Tweens on a transform carry that transform's id as target, which is how KillTarget
 * and IsTweening find them. A sequence is filled before it starts: Place and its siblings work out
 * a time on the timeline and pass the element to SequenceCore, which later steps its children
 * through the shared runner.
 */
#include "platform/tween/Tween.h"

#include <memory>

#include "platform/base/Assert.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/SequenceCore.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenTypes.h"

namespace mn {
namespace {

// For tweens made from a getter and setter, which have no object to take a scene from.
TweenRunner& CurrentRunner() {
    Scene* scene = Scene::Current();
    MN_ASSERT(scene, "a tween needs a live scene");
    return scene->Service<TweenRunner>();
}

// Uses the transform's own scene, which need not be the current one. A transform without a scene
// belongs to a template and fails the assert.
TweenRunner& RunnerOf(Transform& t) {
    Scene* scene = t.gameObject().scene();
    MN_ASSERT(scene, "tweens move scene objects, not templates");
    return scene->Service<TweenRunner>();
}

/// Registers a tween built for runner `r`, with its duration, and returns its handle.
template <class H>
H Start(TweenRunner& r, std::unique_ptr<TweenCore> core, float duration, ObjectId target = {}) {
    // Negative and NaN durations both become 0.
    core->duration = duration > 0 ? duration : 0;
    core->target = target;
    return H(r.Add(std::move(core)).id);
}

// The target is the transform's id, not its game object's; KillTarget and IsTweening depend on
// this when given a GameObject.
Tween StartOn(Transform& t, std::unique_ptr<TweenCore> core, float duration) {
    return Start<Tween>(RunnerOf(t), std::move(core), duration, t.Id());
}

}  // namespace

// ---- TweenHandle ----

TweenCore* TweenHandle::Core() const { return TweenRunner::Find(_id); }

// Tells only that the tween exists and is not paused, so it is also true before the first step.
bool TweenHandle::IsPlaying() const {
    TweenCore* c = Core();
    return c && !c->paused;
}

// Goes through the runner stored in the tween, so it works even when another scene is current.
void TweenHandle::Kill(bool complete) const {
    if (TweenCore* c = Core()) c->runner.Kill(*c, complete);
}

void TweenHandle::Pause() const {
    if (TweenCore* c = Core()) c->paused = true;
}

void TweenHandle::Play() const {
    if (TweenCore* c = Core()) c->paused = false;
}

// ---- getter / setter tweens ----

Tween Tween::Float(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // The tween keeps both functions for as long as it lives, so whatever they capture by
    // reference must live at least that long. The same holds for the other getter and setter
    // tweens below.
    TweenRunner& r = CurrentRunner();
    auto setter = [set = std::move(set)](const float& v) { set(v); };
    return Start<Tween>(r, std::make_unique<ValueTween<float>>(r, std::move(get), std::move(setter), to), duration);
}

Tween Tween::Vector(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to,
                    float duration) {
    TweenRunner& r = CurrentRunner();
    return Start<Tween>(r, std::make_unique<ValueTween<Vector3>>(r, std::move(get), std::move(set), to), duration);
}

Tween Tween::ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color to, float duration) {
    TweenRunner& r = CurrentRunner();
    return Start<Tween>(r, std::make_unique<ValueTween<Color>>(r, std::move(get), std::move(set), to), duration);
}

Tween Tween::Alpha(std::function<Color()> get, std::function<void(const Color&)> set, float to, float duration) {
    TweenRunner& r = CurrentRunner();
    return Start<Tween>(r, std::make_unique<AlphaTween>(r, std::move(get), std::move(set), to), duration);
}

// ---- transforms ----

namespace {

/// Getter and setter on a transform that do nothing once it is gone.
template <class Get, class Set>
std::unique_ptr<TweenCore> TransformValue(TweenRunner& r, Transform& t, Vector3 to, Get get, Set set) {
    // The lambdas capture this reference by value rather than `t`, since the transform may be
    // destroyed while the tween is still registered.
    Ref<Transform> ref(&t);
    auto getter = [ref, get]() -> Vector3 {
        Transform* x = ref.Get();
        return x ? get(*x) : Vector3();
    };
    auto setter = [ref, set](const Vector3& v) {
        if (Transform* x = ref.Get()) set(*x, v);
    };
    return std::make_unique<ValueTween<Vector3>>(r, getter, setter, to);
}

}  // namespace

Tween Tween::MovePosition(Transform& t, Vector3 to, float duration) {
    TweenRunner& r = RunnerOf(t);
    return StartOn(t,
                   TransformValue(
                       r, t, to, [](Transform& x) { return x.position(); },
                       [](Transform& x, const Vector3& v) { x.SetPosition(v); }),
                   duration);
}

Tween Tween::MoveLocalPosition(Transform& t, Vector3 to, float duration) {
    TweenRunner& r = RunnerOf(t);
    return StartOn(t,
                   TransformValue(
                       r, t, to, [](Transform& x) { return x.localPosition(); },
                       [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); }),
                   duration);
}

// Tweens a single component as a float, so moves along different axes of one transform can run
// side by side.
Tween Tween::MoveAxis(Transform& t, int axis, float to, float duration, bool local) {
    MN_ASSERT(axis >= 0 && axis < 3, "axis is 0 (x), 1 (y) or 2 (z)");
    TweenRunner& r = RunnerOf(t);
    Ref<Transform> ref(&t);
    auto get = [ref, axis, local]() -> float {
        Transform* x = ref.Get();
        if (!x) return 0.0f;
        return (local ? x->localPosition() : x->position())[axis];
    };
    auto set = [ref, axis, local](const float& v) {
        Transform* x = ref.Get();
        if (!x) return;
        // The position is read afresh on every call and just one component replaced. Keeping a
        // copy from the start would undo what other tweens or code did to the other two axes.
        Vector3 p = local ? x->localPosition() : x->position();
        p[axis] = v;
        if (local)
            x->SetLocalPosition(p);
        else
            x->SetPosition(p);
    };
    return StartOn(t, std::make_unique<ValueTween<float>>(r, get, set, to), duration);
}

// The flag passed after the transform chooses world (false) or local (true) rotation; the four
// overloads differ in that and in the form of the end value.
Tween Tween::Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return StartOn(t, std::make_unique<RotationTween>(RunnerOf(t), t, false, euler, mode), duration);
}

Tween Tween::RotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return StartOn(t, std::make_unique<RotationTween>(RunnerOf(t), t, true, euler, mode), duration);
}

// A quaternion names the end orientation directly, so there is no RotateMode to choose.
Tween Tween::Rotate(Transform& t, Quaternion to, float duration) {
    return StartOn(t, std::make_unique<RotationTween>(RunnerOf(t), t, false, to), duration);
}

Tween Tween::RotateLocal(Transform& t, Quaternion to, float duration) {
    return StartOn(t, std::make_unique<RotationTween>(RunnerOf(t), t, true, to), duration);
}

Tween Tween::Scale(Transform& t, Vector3 to, float duration) {
    TweenRunner& r = RunnerOf(t);
    return StartOn(t,
                   TransformValue(
                       r, t, to, [](Transform& x) { return x.localScale(); },
                       [](Transform& x, const Vector3& v) { x.SetLocalScale(v); }),
                   duration);
}

Tween Tween::Jump(Transform& t, Vector3 end, float power, int jumps, float duration, bool snapping) {
    return StartOn(t, std::make_unique<JumpTween>(RunnerOf(t), t, false, end, power, jumps, snapping), duration);
}

Tween Tween::JumpLocal(Transform& t, Vector3 end, float power, int jumps, float duration, bool snapping) {
    return StartOn(t, std::make_unique<JumpTween>(RunnerOf(t), t, true, end, power, jumps, snapping), duration);
}

Tween Tween::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    return StartOn(t,
                   std::make_unique<ShakeTween>(RunnerOf(t), t, strength, vibrato, randomness, snapping, fadeOut),
                   duration);
}

// Differs from PunchScale just in the channel: this one offsets the local position, the other the
// local scale.
Tween Tween::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return StartOn(
        t, std::make_unique<PunchTween>(RunnerOf(t), t, OffsetChannel::LocalPosition, punch, vibrato, elasticity),
        duration);
}

Tween Tween::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return StartOn(
        t, std::make_unique<PunchTween>(RunnerOf(t), t, OffsetChannel::LocalScale, punch, vibrato, elasticity),
        duration);
}

int Tween::KillTarget(ObjectId target, bool complete) {
    Scene* scene = Scene::Current();
    // FindService may yield null when the scene has no runner yet; there is then nothing to kill
    // and the count is 0.
    TweenRunner* r = scene ? scene->FindService<TweenRunner>() : nullptr;
    return r ? r->KillTarget(target, complete) : 0;
}

int Tween::KillTarget(const Object& target, bool complete) {
    int killed = KillTarget(target.Id(), complete);
    // Transform tweens are filed under the transform's id, so a game object needs this second
    // pass. With one tween under its own id and two under the transform's, the result is 3.
    if (auto* object = dynamic_cast<const GameObject*>(&target)) killed += KillTarget(object->transform().Id(), complete);
    return killed;
}

bool Tween::IsTweening(const Object& target) {
    Scene* scene = Scene::Current();
    TweenRunner* r = scene ? scene->FindService<TweenRunner>() : nullptr;
    if (!r) return false;
    int count = r->CountTarget(target.Id());
    if (auto* object = dynamic_cast<const GameObject*>(&target)) count += r->CountTarget(object->transform().Id());
    return count > 0;
}

// ---- Sequence ----

namespace {
// Gives null for a missing tween or one that is not a sequence, which lets callers cover both with
// one check.
SequenceCore* AsSequence(TweenCore* c) { return c && c->IsSequence() ? static_cast<SequenceCore*>(c) : nullptr; }
}  // namespace

Sequence Sequence::Create() {
    Scene* scene = Scene::Current();
    MN_ASSERT(scene, "a sequence needs a live scene");
    return Create(*scene);
}

// Skips the Start helper because a sequence has no duration of its own yet: it grows as elements
// are inserted.
Sequence Sequence::Create(Scene& scene) {
    TweenRunner& r = scene.Service<TweenRunner>();
    return Sequence(r.Add(std::make_unique<SequenceCore>(r)).id);
}

// The second argument of Place picks the position: 0 for the end of the timeline, 1 for the start
// of the last element, 2 for the time given.
Sequence& Sequence::Append(const TweenHandle& tween) { return Place(tween, 0, 0); }
Sequence& Sequence::Join(const TweenHandle& tween) { return Place(tween, 1, 0); }
Sequence& Sequence::Insert(float at, const TweenHandle& tween) { return Place(tween, 2, at); }

// A refused tween is left as it was and keeps running by itself; the sequence is unchanged. If the
// sequence itself is gone, the call is ignored without a warning.
Sequence& Sequence::Place(const TweenHandle& tween, int how, float at) {
    auto* seq = AsSequence(Core());
    if (!seq) return *this;
    // SequenceCore::Move holds references into its element list while it plays, and an insertion
    // could reallocate or shift that list.
    if (seq->started()) {
        Log::Warning("tween: a sequence takes no new tweens once it has started");
        return *this;
    }
    TweenCore* child = TweenRunner::Find(tween.Id());
    // The child must be untouched, because the sequence decides its time from the beginning. It
    // must share the runner, since the sequence steps its children through its own.
    if (!child || child == seq || child->parent || child->started() || child->elapsed > 0 ||
        &child->runner != &seq->runner) {
        Log::Warning("tween: only a new tween of the same scene, in no sequence, can join a sequence");
        return *this;
    }
    // Catches indirect loops: if A already contains B, appending A to B finds A among B's parents.
    // A cycle would make the walk up the parents, and the stepping down, endless.
    for (TweenCore* p = seq->parent; p; p = p->parent) {
        if (p == child) {
            Log::Warning("tween: a sequence cannot contain itself");
            return *this;
        }
    }
    if (child->loops < 0) Log::Warning("tween: an endless tween plays one pass inside a sequence");
    // With length 2 and last start 0, Append places at 2 and Join at 0. If the appended tween
    // lasts 3 seconds, the length becomes 5 and the last start 2, so a following Join runs beside
    // it.
    const double where = how == 0 ? seq->length() : (how == 1 ? seq->lastStart : double(at));
    seq->Insert(where, *child);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = AsSequence(Core()); seq && !seq->started()) {
        // Set before extending, so a Join after the interval starts together with it. With length
        // 2 and an interval of 1, Join places at 2 and Append at 3. A negative interval adds
        // nothing.
        seq->lastStart = seq->length();
        seq->Extend(seq->length() + std::max(0.0f, seconds));
    }
    return *this;
}

// Takes no time on the timeline: a tween appended next gets the same position and, as ties keep
// their order of addition, is visited after the call when playing forwards. Once the sequence has
// started, the call is dropped silently.
Sequence& Sequence::AppendCallback(std::function<void()> call) {
    if (auto* seq = AsSequence(Core()); seq && !seq->started())
        seq->InsertCallback(seq->length(), std::move(call));
    return *this;
}

// A negative time becomes 0, and a time past the end lengthens the timeline. It also moves the
// last start, so a following Join lands at this time.
Sequence& Sequence::InsertCallback(float at, std::function<void()> call) {
    if (auto* seq = AsSequence(Core()); seq && !seq->started()) seq->InsertCallback(at, std::move(call));
    return *this;
}

// Length of one pass, without loops; 0 when the sequence is gone.
float Sequence::Duration() const {
    auto* seq = AsSequence(Core());
    return seq ? float(seq->length()) : 0.0f;
}

}  // namespace mn
