#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Development keys of the game itself (debug builds and --dev-keys only):
/// X removes every enemy of the running step, so a step can be ended without playing it.
class DevShortcuts : public QLBehaviour {
public:
    void OnUpdate() override;
    /// Removes the enemies of the running step now (their destruction ends the step).
    void ClearCurrentStep();
};

}  // namespace mn
