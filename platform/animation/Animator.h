#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace mn {

class Transform;

/// Plays an animation controller on its object: game code sets the controller's parameters,
/// transitions move between states, clips call operations of the object's components at their
/// key frames and drive the local placement of objects below it.
///
/// Advanced once per frame in the animation moment (after navigation, before the after-update
/// calls) on scaled time: nothing moves while the time scale is 0. A disabled animator (or one
/// on an inactive object) is frozen where it is and makes no key-frame calls.
///
/// A key-frame call goes to every component on the animator's own object (enabled or not) whose
/// registered type has an operation of that name; each key frame fires once per pass of its
/// clip, also when one frame steps over it, and again on every loop of a looping clip.
///
/// The controller is loaded from `controller` on first use. Parameter names that the
/// controller does not have are reported once per controller and name, then ignored.
class Animator : public Behaviour {
public:
    /// Resource path of the controller file, without extension ("Animators/Enemy").
    std::string controller;
    /// Playback rate of every state; 0 holds everything (pose, key frames, transitions). Negative reads as 0.
    float speed = 1;

    /// Sets a trigger; it stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    /// The bool's value, or false when there is no such bool.
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    /// Moves the float toward `value` like a critically damped spring: `dampTime` is roughly the
    /// seconds it takes to get there, `deltaTime` the time since the last call. Never overshoots.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    /// The float's value, or 0 when there is no such float.
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);
    /// Whether the controller has a parameter of that name (no message when it has not).
    bool HasParameter(const std::string& name);

    /// Jumps to a state of the first layer that has it, at normalized time 0, cutting any
    /// crossfade. Its key frames at time 0 fire on the next advance.
    void Play(const std::string& stateName);
    /// Jumps to a state of `layer` at a normalized time (0 the start, 1 the end of one pass).
    void Play(const std::string& stateName, int layer, float normalizedTime);

    /// Name of the state playing in `layer` (the source while crossfading); empty without controller.
    const std::string& CurrentStateName(int layer = 0);
    bool IsInState(const std::string& stateName, int layer = 0) { return CurrentStateName(layer) == stateName; }
    /// Time in the current state of `layer` in passes of its clip: 0.5 halfway through the first
    /// pass, 2.25 a quarter into the third loop. A one-shot clip goes past 1 while it holds its end.
    float NormalizedTime(int layer = 0);
    bool IsInTransition(int layer = 0);
    /// Destination of the crossfade under way in `layer`, or empty.
    const std::string& NextStateName(int layer = 0);
    int layerCount();

    /// Uses an already parsed controller instead of loading `controller`; parameters and states
    /// start over from the controller's defaults. Null goes back to loading `controller`.
    void SetController(std::shared_ptr<const AnimatorController> parsed);
    /// The controller in use (loaded now if needed), or null when none could be loaded.
    const AnimatorController* Controller();
    /// Looks up again the animated objects below that were missing or are gone (after children
    /// were added or replaced); an object found anew rests where it is now.
    void Rebind();

    /// Moves the animation on by `deltaTime` scaled seconds: transitions, clip time, key-frame
    /// calls, then the pose. Called by the scene's AnimationWorld; tests may call it directly.
    void Advance(float deltaTime);

    void OnCreate() override;

private:
    struct Cursor {
        int state = -1;
        double time = 0;      // clip seconds since the state started
        double prevTime = 0;  // time before the last advance
        bool fresh = true;    // key frames at the start time still to fire
    };
    struct LayerRun {
        Cursor current;
        Cursor next;
        bool fading = false;
        float fadeElapsed = 0;
        float fadeDuration = 0;
    };
    struct ParamValue {
        bool on = false;  // bool value, or trigger set
        float value = 0;
        int integer = 0;
        float velocity = 0;  // of damped floats
    };
    /// One animated property of one object below the animator.
    struct Binding {
        std::string path;
        CurveProperty property = CurveProperty::Position;
        Ref<Transform> target;
        bool looked = false;  // the path was looked up (found or not)
        Vector3 rest;         // position, Euler angles or scale at binding time
        Quaternion restRotation;
        // Per-frame scratch.
        Vector3 value;
        Quaternion rotation;
    };

    bool Ensure();
    void Bind(std::shared_ptr<const AnimatorController> parsed);
    /// Index of a parameter of `type`, or -1 (reported once).
    int Param(const std::string& name, ParameterType type, const char* use);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimePassed(const AnimatorTransition& t, const AnimatorState& s, const Cursor& c) const;
    void EvaluateTransitions(size_t layer);
    void StartTransition(LayerRun& run, const AnimatorTransition& t);
    /// Fires the key frames of the cursor's last step. False when the animator was destroyed or
    /// its states were changed by a call (the rest of this advance is then skipped).
    bool FireKeyFrames(size_t layer, const Cursor& c, uint64_t serial);
    void Dispatch(const KeyFrameEvent& ev, const std::string& stateName);
    void ApplyPose();
    void Sample(size_t layer, const Cursor& c, std::vector<char>& animated, std::vector<Vector3>& values,
                std::vector<Quaternion>& rotations);
    Transform* ResolveBinding(Binding& b);

    std::shared_ptr<const AnimatorController> _controller;
    std::string _boundPath;   // `controller` value the bound controller answers for
    std::string _failedPath;  // `controller` value that failed to load (not retried every frame)
    std::vector<ParamValue> _params;
    std::vector<LayerRun> _layers;
    std::vector<Binding> _bindings;
    /// [layer][state][curve] -> binding index.
    std::vector<std::vector<std::vector<int>>> _curveBindings;
    uint64_t _serial = 0;  // bumped whenever states are changed from outside an advance

    // Scratch of ApplyPose, kept to avoid allocations every frame.
    std::vector<char> _animatedA, _animatedB;
    std::vector<Vector3> _valuesA, _valuesB;
    std::vector<Quaternion> _rotationsA, _rotationsB;
    std::vector<Transform*> _targets;  // per pose, the bindings' targets
};

}  // namespace mn
