#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Base of the switchable level mechanisms. Switch events call its operations through template
/// bindings; with `automaticMove` it also starts its own behaviour in the first frame of play.
class Activable : public QLBehaviour {
public:
    /// Starts AutomaticBehaviour by itself once play begins.
    bool automaticMove = false;

    virtual void Activate() {}
    virtual void Deactivate() {}
    /// What the mechanism does on its own when `automaticMove` is set.
    virtual void AutomaticBehaviour() {}
    /// Moves part of the way, `newprogression` from 0 (start) to 1 (end).
    virtual void ActivateStep(float /*newprogression*/) {}

    /// Whether the automatic behaviour has been started (never cleared).
    bool activated() const { return _activated; }
    float Progression() const { return progression; }

    void OnUpdate() override;

protected:
    /// The last value given to ActivateStep.
    float progression = 0;

private:
    bool _activated = false;
};

}  // namespace mn
