#pragma once
#include "core/QLBehaviour.h"

namespace mn {

class Animator;

/// The floating hint over an interactable; it always faces the player's rig.
class InteractionUI : public QLBehaviour {
public:
    /// Shows the hint (animation trigger "Start").
    void Activate();
    /// Hides the hint (animation trigger "Stop").
    void Deactivate();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void FaceRig();
    Ref<Animator> _animator;
};

}  // namespace mn
