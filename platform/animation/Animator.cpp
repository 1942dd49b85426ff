/*
 * Runs an animator controller as a state machine per layer and calls operations on the object's
 * components at key frames. Public methods go through Ensure, which loads and binds the controller
 * on demand; Bind builds the parameter values, layer cursors and curve bindings that the rest
 * indexes in step with the controller. Each Advance takes transitions, moves the cursors, fires
 * the key frames passed, then applies the pose. Since a key-frame call may destroy the animator or
 * replace its state, `_serial` is raised by Bind and Play so that an Advance under way notices and
 * stops.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/animation/AnimationWorld.h"
#include "platform/animation/AnimatorLog.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

// The set is shared by all animators and lasts as long as the program. Only the key decides
// whether a warning repeats, so it must contain everything that makes two cases different.
void animation_detail::WarnOnce(const std::string& key, const std::string& message) {
    static std::unordered_set<std::string> said;
    if (said.insert(key).second) Log::Warning(message);
}

namespace {

using animation_detail::WarnOnce;

/// A frame step that spans more loops than this (a hitch on a very short clip) fires the key
/// frames of the last loops only, so one long frame cannot flood the game with calls.
constexpr int MAX_LOOPS_PER_STEP = 100;

// Lets the state name getters return a reference even when there is no state to name.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

const char* TypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Trigger: return "trigger";
        case ParameterType::Bool: return "bool";
        case ParameterType::Float: return "float";
        case ParameterType::Int: return "int";
    }
    return "?";
}

// An operation without a parameter accepts whatever the key frame carries, and float and int stand
// in for each other. The rule for bool runs one way: a bool operation takes an int, but an int
// operation refuses a bool.
bool ArgumentFits(ArgKind wanted, ArgKind given) {
    if (wanted == ArgKind::None || wanted == given) return true;
    switch (wanted) {
        case ArgKind::Float:
        case ArgKind::Int: return given == ArgKind::Float || given == ArgKind::Int;
        case ArgKind::Bool: return given == ArgKind::Int;
        default: return false;
    }
}

}  // namespace

MN_REGISTER_TYPE(Animator) {
    // Play is overloaded, so the cast below is needed to select the version that takes only a
    // state name.
    type.Base<Behaviour>()
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

void Animator::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<AnimationWorld>().Add(*this);
}

// ---- controller --------------------------------------------------------------------------

bool Animator::Ensure() {
    // The bound controller stays in use while the field holds the value it was bound under. This
    // is also how one passed to SetController keeps working when the field is empty.
    if (_controller && _boundPath == controller) return true;
    if (controller.empty()) return _controller != nullptr && _boundPath.empty();
    if (controller == _failedPath) return false;
    auto loaded = AnimatorController::Load(controller);
    if (!loaded) {
        // Remembering the failed path keeps a bad file from being loaded and logged again on every
        // call and every frame.
        _failedPath = controller;
        Log::Error("Animator on '" + gameObject().name + "': " + loaded.ErrorMessage());
        Bind(nullptr);
        return false;
    }
    Bind(loaded.Value());
    _boundPath = controller;
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> parsed) {
    Bind(std::move(parsed));
    // The bound controller now answers for the current `controller` value; changing that field
    // later loads the file it names.
    _boundPath = controller;
    // Forgetting the failure allows the same path to be tried again later.
    _failedPath.clear();
}

const AnimatorController* Animator::Controller() { return Ensure() ? _controller.get() : nullptr; }

void Animator::Bind(std::shared_ptr<const AnimatorController> parsed) {
    // Put the previous controller's animated objects back where they rested.
    for (Binding& b : _bindings) {
        if (Transform* t = b.target.Get()) {
            if (b.property == CurveProperty::Position) t->SetLocalPosition(b.rest);
            else if (b.property == CurveProperty::Rotation) t->SetLocalRotation(b.restRotation);
            else t->SetLocalScale(b.rest);
        }
    }
    // The swap must come after the loop above, which needs the old bindings to restore the rest
    // placements. Everything indexed by the old controller is then cleared, even when the new one
    // is null.
    _controller = std::move(parsed);
    ++_serial;
    _params.clear();
    _layers.clear();
    _bindings.clear();
    _curveBindings.clear();
    if (!_controller) return;

    for (const AnimatorParameter& p : _controller->parameters) {
        ParamValue v;
        // Only a bool can start on; a trigger starts unset whatever its default says.
        v.on = p.type == ParameterType::Bool && p.defaultBool;
        v.value = p.defaultFloat;
        v.integer = p.defaultInt;
        _params.push_back(v);
    }
    for (const AnimatorLayer& layer : _controller->layers) {
        LayerRun run;
        run.current.state = layer.defaultState;
        _layers.push_back(run);
        // `_curveBindings` is indexed by layer, state and curve, in the controller's own order,
        // and yields an index into `_bindings`. The reference is valid only until the next layer
        // is appended.
        auto& perState = _curveBindings.emplace_back();
        for (const AnimatorState& state : layer.states) {
            auto& perCurve = perState.emplace_back();
            for (const AnimationCurve& curve : state.clip.curves) {
                int index = -1;
                // Curves with the same path and property share one binding, across states and
                // layers alike. Two states that move "Arrows/Up" get the same index, while a curve
                // that rotates it gets another.
                for (size_t i = 0; i < _bindings.size(); ++i)
                    if (_bindings[i].path == curve.path && _bindings[i].property == curve.property)
                        index = static_cast<int>(i);
                if (index < 0) {
                    Binding b;
                    b.path = curve.path;
                    b.property = curve.property;
                    index = static_cast<int>(_bindings.size());
                    _bindings.push_back(std::move(b));
                }
                perCurve.push_back(index);
            }
        }
    }
}

// ---- parameters --------------------------------------------------------------------------

int Animator::Param(const std::string& name, ParameterType type, const char* use) {
    // The index returned is good for both `_params` and the controller's parameters, because Bind
    // fills them in the same order. A result of -1 means no controller, an unknown name or the
    // wrong type, and callers then change nothing or return a default.
    if (!Ensure()) return -1;
    const int index = _controller->FindParameter(name);
    if (index < 0) {
        WarnOnce("param|" + _controller->fileName + "|" + name,
                 std::string("Animator: ") + use + " '" + name + "': " + _controller->fileName + " has no such parameter");
        return -1;
    }
    const ParameterType actual = _controller->parameters[index].type;
    if (actual != type) {
        WarnOnce("type|" + _controller->fileName + "|" + name + "|" + use,
                 std::string("Animator: ") + use + " '" + name + "': it is a " + TypeName(actual) + " in " +
                     _controller->fileName);
        return -1;
    }
    return index;
}

// The trigger stays set until a transition that tests it starts, ResetTrigger clears it or another
// controller is bound, so it may be set well before it is used.
void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, ParameterType::Trigger, "SetTrigger"); i >= 0) _params[i].on = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, ParameterType::Trigger, "ResetTrigger"); i >= 0) _params[i].on = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, ParameterType::Bool, "SetBool"); i >= 0) _params[i].on = value;
}

bool Animator::GetBool(const std::string& name) {
    const int i = Param(name, ParameterType::Bool, "GetBool");
    return i >= 0 && _params[i].on;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, ParameterType::Float, "SetFloat"); i >= 0) {
        _params[i].value = value;
        // A later damped call then starts from rest instead of carrying on with the speed of an
        // earlier one.
        _params[i].velocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    const int i = Param(name, ParameterType::Float, "SetFloat");
    if (i < 0) return;
    ParamValue& p = _params[i];
    // Written as a negation so that a NaN damping time also sets the value at once.
    if (!(dampTime > 0)) {
        p.value = value;
        p.velocity = 0;
        return;
    }
    if (!(deltaTime > 0)) return;  // no time passed: nothing moves (and no division by zero)
    p.value = Mathf::SmoothDamp(p.value, value, p.velocity, dampTime, deltaTime);
}

float Animator::GetFloat(const std::string& name) {
    const int i = Param(name, ParameterType::Float, "GetFloat");
    return i >= 0 ? _params[i].value : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, ParameterType::Int, "SetInteger"); i >= 0) _params[i].integer = value;
}

int Animator::GetInteger(const std::string& name) {
    const int i = Param(name, ParameterType::Int, "GetInteger");
    return i >= 0 ? _params[i].integer : 0;
}

bool Animator::HasParameter(const std::string& name) { return Ensure() && _controller->FindParameter(name) >= 0; }

// ---- states ------------------------------------------------------------------------------

void Animator::Play(const std::string& stateName) {
    if (!Ensure()) return;
    // Layers are searched in order, so a name used in several layers plays only in the first of
    // them.
    for (size_t l = 0; l < _controller->layers.size(); ++l) {
        if (_controller->layers[l].FindState(stateName) >= 0) {
            Play(stateName, static_cast<int>(l), 0);
            return;
        }
    }
    WarnOnce("state|" + _controller->fileName + "|" + stateName,
             "Animator: Play '" + stateName + "': " + _controller->fileName + " has no such state");
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!Ensure()) return;
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        WarnOnce("layer|" + _controller->fileName + "|" + std::to_string(layer),
                 "Animator: Play: " + _controller->fileName + " has no layer " + std::to_string(layer));
        return;
    }
    const AnimatorLayer& l = _controller->layers[layer];
    const int state = l.FindState(stateName);
    if (state < 0) {
        WarnOnce("state|" + _controller->fileName + "|" + stateName,
                 "Animator: Play '" + stateName + "': " + _controller->fileName + " has no such state");
        return;
    }
    LayerRun& run = _layers[layer];
    run.fading = false;
    // A new cursor counts as fresh, so key frames exactly at the start time still fire; those
    // before it are skipped because `prevTime` equals `time`.
    run.current = Cursor{};
    run.current.state = state;
    // The start is a fraction of the clip: 0.5 of a 4 second clip is 2 seconds. Negative and
    // non-finite values start at 0.
    const double start = std::max(0.0f, std::isfinite(normalizedTime) ? normalizedTime : 0.0f) *
                         static_cast<double>(l.states[state].clip.length);
    run.current.time = run.current.prevTime = start;
    // If a key frame made this call, the new serial ends the Advance under way, which would
    // otherwise go on with the cursors it copied earlier.
    ++_serial;
}

const std::string& Animator::CurrentStateName(int layer) {
    if (!Ensure() || layer < 0 || layer >= static_cast<int>(_layers.size())) return Empty();
    // During a crossfade this is still the state being left. The name lives in the controller, so
    // copy it if it must outlast a change of controller.
    return _controller->layers[layer].states[_layers[layer].current.state].name;
}

const std::string& Animator::NextStateName(int layer) {
    if (!Ensure() || layer < 0 || layer >= static_cast<int>(_layers.size()) || !_layers[layer].fading) return Empty();
    return _controller->layers[layer].states[_layers[layer].next.state].name;
}

float Animator::NormalizedTime(int layer) {
    if (!Ensure() || layer < 0 || layer >= static_cast<int>(_layers.size())) return 0;
    const Cursor& c = _layers[layer].current;
    // Cursor time is not wrapped, so the whole part counts finished loops: 5 seconds into a 2
    // second clip gives 2.5.
    return static_cast<float>(c.time / _controller->layers[layer].states[c.state].clip.length);
}

bool Animator::IsInTransition(int layer) {
    return Ensure() && layer >= 0 && layer < static_cast<int>(_layers.size()) && _layers[layer].fading;
}

int Animator::layerCount() { return Ensure() ? static_cast<int>(_layers.size()) : 0; }

// ---- transitions -------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and an empty list holds at once. Bools and triggers compare as 1
    // or 0, and Equals on a float is exact.
    for (const TransitionCondition& c : t.conditions) {
        const ParamValue& p = _params[c.parameter];
        const ParameterType type = _controller->parameters[c.parameter].type;
        const float v = type == ParameterType::Float ? p.value
                        : type == ParameterType::Int ? static_cast<float>(p.integer)
                                                     : (p.on ? 1.0f : 0.0f);
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::TriggerSet: holds = p.on; break;
            case ConditionMode::Equals: holds = v == c.threshold; break;
            case ConditionMode::NotEquals: holds = v != c.threshold; break;
            case ConditionMode::Greater: holds = v > c.threshold; break;
            case ConditionMode::Less: holds = v < c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimePassed(const AnimatorTransition& t, const AnimatorState& s, const Cursor& c) const {
    if (!t.exitTime) return true;
    const double length = s.clip.length;
    const double e = *t.exitTime;
    const double n1 = c.time / length;
    if (s.clip.loop && e < 1) {
        // Once per loop: only in the step that went past e, 1 + e, 2 + e, ...
        const double n0 = c.prevTime / length;
        // With e = 0.75, a step from 0.7 to 0.8 raises the floor from -1 to 0 and passes; the next
        // step, from 0.8 to 0.9, leaves it at 0 and does not.
        return std::floor(n1 - e) > std::floor(n0 - e);
    }
    // One-shot clips, and loops with an exit time of 1 or more, keep passing once the time is
    // reached, so the conditions may come true later. The margin absorbs rounding.
    return n1 >= e - 1e-6;
}

void Animator::EvaluateTransitions(size_t layer) {
    LayerRun& run = _layers[layer];
    if (run.fading) return;  // a crossfade runs to its end before anything else starts
    const AnimatorLayer& l = _controller->layers[layer];
    const AnimatorState& state = l.states[run.current.state];
    // Transitions from any state take precedence over the state's own, and within each list the
    // first match wins.
    for (const AnimatorTransition& t : l.anyStateTransitions) {
        // Without this test, a condition that stays true, such as a bool, would start the same
        // state over and over.
        if (t.to == run.current.state && !t.canTransitionToSelf) continue;
        if (ExitTimePassed(t, state, run.current) && ConditionsHold(t)) {
            StartTransition(run, t);
            return;
        }
    }
    for (const AnimatorTransition& t : state.transitions) {
        if (ExitTimePassed(t, state, run.current) && ConditionsHold(t)) {
            StartTransition(run, t);
            return;
        }
    }
}

// Parameters are shared by the layers, so a trigger used up here is already gone when a later
// layer is evaluated in the same step.
void Animator::StartTransition(LayerRun& run, const AnimatorTransition& t) {
    // The transition uses up the triggers it tested.
    for (const TransitionCondition& c : t.conditions)
        if (c.mode == ConditionMode::TriggerSet) _params[c.parameter].on = false;
    Cursor next;
    next.state = t.to;
    // With a duration, the old state stays current and keeps running beside the new one until
    // Advance ends the fade. Without one, the new state replaces it at once.
    if (t.duration > 0) {
        run.next = next;
        run.fading = true;
        run.fadeElapsed = 0;
        run.fadeDuration = t.duration;
    } else {
        run.current = next;
    }
}

// ---- advancing ---------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    if (!Ensure()) return;
    const float step = (std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f) *
                       (std::isfinite(speed) && speed > 0 ? speed : 0.0f);
    // No time passing (time scale 0, speed 0) holds everything, transitions included: a trigger
    // set during a pause is taken once time goes on.
    if (step <= 0) return;
    // Both are noted before any call is made, so that destruction or a replaced state can be
    // recognised afterwards.
    const ObjectId self = Id();
    const uint64_t serial = _serial;
    for (size_t l = 0; l < _layers.size(); ++l) {
        // Exit times are judged on the previous step, as the cursors have not moved yet. A state
        // entered here already advances in this step.
        EvaluateTransitions(l);
        const AnimatorLayer& layer = _controller->layers[l];
        LayerRun& run = _layers[l];
        // Cursors are moved before any call is made, so a call sees the new times.
        const bool fading = run.fading;
        Cursor* cursors[2] = {&run.current, fading ? &run.next : nullptr};
        for (Cursor* c : cursors) {
            if (!c) continue;
            c->prevTime = c->time;
            c->time += static_cast<double>(step) * layer.states[c->state].speed;
        }
        // Key frames at a state's start time fire with its first real step (not while paused).
        const Cursor current = run.current;
        const Cursor next = run.next;
        // Only the stored cursors lose the mark; the copies handed to FireKeyFrames keep it for
        // this step.
        if (current.time > current.prevTime) run.current.fresh = false;
        if (fading) {
            if (next.time > next.prevTime) run.next.fresh = false;
            run.fadeElapsed += step;
        }
        if (!FireKeyFrames(l, current, serial)) {
            // After destruction no member may be touched. In the other cases the loop must still
            // end, because `run` and `layer` may refer to data that has been replaced.
            if (!Object::Find(self)) return;  // destroyed by one of its own calls
            break;
        }
        if (fading && !FireKeyFrames(l, next, serial)) {
            if (!Object::Find(self)) return;
            break;
        }
        // The new state keeps the time it played during the fade. A 0.25 second fade with steps of
        // 0.1 ends in the third step, with the new state 0.3 seconds in at normal state speed.
        if (fading && run.fadeElapsed >= run.fadeDuration) {
            run.current = run.next;
            run.fading = false;
        }
    }
    // A call may have disabled the animator: it is frozen from that moment.
    if (IsActiveAndEnabled()) ApplyPose();
}

// Returns false when the caller must stop working on its layers: the animator was destroyed,
// disabled or is about to be destroyed, or its state was replaced.
bool Animator::FireKeyFrames(size_t layer, const Cursor& c, uint64_t serial) {
    const AnimatorState& state = _controller->layers[layer].states[c.state];
    const AnimationClip& clip = state.clip;
    if (clip.events.empty() || c.time <= c.prevTime) return true;
    const double t0 = c.prevTime;
    const double t1 = c.time;
    // The start is excluded unless the cursor is fresh, and the end is included. A key frame at
    // 0.5 fires in the step from 0.25 to 0.5 and not again in the step from 0.5 to 0.75.
    auto inWindow = [&](double at) { return (at > t0 || (c.fresh && at >= t0)) && at <= t1 + 1e-9; };

    // Gather first, call afterwards: a call may change anything, this controller included.
    std::vector<const KeyFrameEvent*> due;
    if (!clip.loop) {
        for (const KeyFrameEvent& ev : clip.events)
            if (inWindow(ev.time)) due.push_back(&ev);
    } else {
        const double length = clip.length;
        // Each loop touched by the step is tried in turn. For a 2 second clip stepping from 3.5 to
        // 4.5, loops 1 and 2 are tried: a key frame at 1.8 fires at 3.8, and one at 0.2 fires at
        // 4.2.
        double first = std::floor(t0 / length);
        const double last = std::floor(t1 / length);
        if (last - first > MAX_LOOPS_PER_STEP) first = last - MAX_LOOPS_PER_STEP;
        for (double k = first; k <= last; k += 1)
            for (const KeyFrameEvent& ev : clip.events)
                if (inWindow(k * length + ev.time)) due.push_back(&ev);
    }
    if (due.empty()) return true;

    const ObjectId self = Id();
    const std::shared_ptr<const AnimatorController> keep = _controller;  // events point into it
    const std::string stateName = state.name;
    for (const KeyFrameEvent* ev : due) {
        Dispatch(*ev, stateName);
        // This test comes first because the next line reads members. Key frames still waiting in
        // `due` are dropped when either test fails.
        if (!Object::Find(self)) return false;
        if (_serial != serial || !IsActiveAndEnabled() || IsDestroyRequested()) return false;
    }
    return true;
}

void Animator::Dispatch(const KeyFrameEvent& ev, const std::string& stateName) {
    const GameObject& object = gameObject();
    const std::string objectName = object.name;
    const std::string file = _controller->fileName;
    // The ids are collected before any call, since a call may add or remove components. Each is
    // looked up again before use, and components added meanwhile do not receive this key frame.
    std::vector<ObjectId> receivers;
    for (const auto& c : object.components())
        if (!c->IsDestroyRequested()) receivers.push_back(c->Id());
    bool received = false;
    for (ObjectId id : receivers) {
        auto* c = static_cast<Component*>(Object::Find(id));
        if (!c || c->IsDestroyRequested()) continue;
        const OperationInfo* op = c->Type().FindOperation(ev.operation);
        if (!op) continue;
        // Set before the argument check, so a mismatch is reported as such and not also as a
        // missing receiver.
        received = true;
        if (!ArgumentFits(op->arg, KindOf(ev.argument))) {
            WarnOnce("arg|" + file + "|" + stateName + "|" + ev.operation + "|" + c->Type().name,
                     "Animator: key frame '" + ev.operation + "' of state '" + stateName + "' in " + file + " gives " +
                         ArgKindName(KindOf(ev.argument)) + ", but " + c->Type().name + "." + ev.operation +
                         " takes " + ArgKindName(op->arg) + ": not called");
            continue;
        }
        op->call(*c, ev.argument);
    }
    if (!received)
        WarnOnce("recv|" + file + "|" + objectName + "|" + ev.operation,
                 "Animator on '" + objectName + "': key frame '" + ev.operation + "' of state '" + stateName + "' in " +
                     file + " has no receiver");
}

}  // namespace mn
