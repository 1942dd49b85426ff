#pragma once
#include "core/QLBehaviour.h"

namespace mn {

class Step;

/// An enemy of a step: asleep until its step starts, then driven by its AI.
class Enemy : public QLBehaviour {
public:
    enum class State : int32_t { Normal = 0, Controlled = 1 };

    Step* hisStep() const;
    void SetHisStep(Step* step);
    State state() const { return _state; }

    /// Switches the AI on: called by the step when the view arrives.
    void Activation();
    void StartControlled();
    void EndControlled();
    void ResetLookAt() {}

    void OnDestroyNotQuitting() override;

protected:
    Ref<Step> _hisStep;
    State _state = State::Normal;
};

/// The enemy's AI: chases the viewpoint and attacks in reach once enabled.
class AIEnemy : public QLBehaviour {};

}  // namespace mn
