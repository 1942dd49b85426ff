#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/base/Result.h"

namespace mn {

enum class ParameterType { Trigger, Bool, Float, Int };

/// A named input of a controller that game code sets and transitions test.
struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultBool = false;
    float defaultFloat = 0;
    int defaultInt = 0;
};

/// What a condition asks of its parameter.
enum class ConditionMode {
    TriggerSet,  ///< trigger: set and not yet consumed
    Equals,      ///< bool or int: equal to the threshold
    NotEquals,   ///< int: different from the threshold
    Greater,     ///< float or int: strictly above the threshold
    Less,        ///< float or int: strictly below the threshold
};

struct TransitionCondition {
    /// Index into AnimatorController::parameters.
    int parameter = -1;
    ConditionMode mode = ConditionMode::TriggerSet;
    /// Threshold of float and int comparisons (ints compare exactly); 1 or 0 for a bool.
    float threshold = 0;
};

/// A way out of a state (or out of any state of its layer) to another state.
struct AnimatorTransition {
    /// Index of the destination state in its layer.
    int to = -1;
    /// All must hold (none: the exit time alone decides).
    std::vector<TransitionCondition> conditions;
    /// Normalized time of the source state before which the transition may not start. Below 1
    /// on a looping clip it is checked once per loop, in the frame that passes that point.
    std::optional<float> exitTime;
    /// Crossfade seconds: both states play and their curves blend linearly, the destination
    /// taking over at the end. Key-frame calls of both states fire during the crossfade.
    float duration = 0;
    /// Any-state transitions only: whether it may restart the state already playing. Off by
    /// default, so a trigger set every frame does not restart its state every frame.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    /// Playback rate of the clip, >= 0.
    float speed = 1;
    /// In order of priority.
    std::vector<AnimatorTransition> transitions;
};

/// One state machine. Layers play together; a later layer's curves win over an earlier one's
/// for the same property.
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    /// Tried before the current state's own transitions, in order.
    std::vector<AnimatorTransition> anyStateTransitions;

    /// Index of the state, or -1.
    int FindState(const std::string& stateName) const;
};

/// A parsed animation controller: parameters with defaults and one or more layers of states.
/// Immutable once parsed; animators share it. The file format is described at the top of
/// AnimatorControllerParse.cpp.
class AnimatorController {
public:
    /// File the controller came from (for messages).
    std::string fileName;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter, or -1.
    int FindParameter(const std::string& name) const;

    /// Reads a controller document. Every error names `fileName` and the JSON path, e.g.
    /// "Animators/Enemy.json: /states/Idle/transitions/0/to: unknown state 'Wlak'".
    static Result<std::shared_ptr<const AnimatorController>> Parse(const nlohmann::json& document,
                                                                   const std::string& fileName);
    /// The controller at resource path `path` (no extension), through Resources::LoadJson.
    /// Loaded once and kept; a failure is not kept, so a fixed file loads on the next call.
    static Result<std::shared_ptr<const AnimatorController>> Load(const std::string& path);
    /// Forgets every loaded controller (tests; a new resource root).
    static void ClearCache();

private:
    std::unordered_map<std::string, int> _parameterIndex;
};

}  // namespace mn
