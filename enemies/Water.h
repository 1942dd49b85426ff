#pragma once
#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

/// A water volume (a trigger): an enemy splashes in, and drowns 0.75 s after it leaves the
/// volume, whichever side it leaves by.
class Water : public QLBehaviour {
public:
    /// Seconds between leaving the volume and drowning.
    static constexpr float DROWN_DELAY = 0.75f;

    Ref<GameObject> _fxSplash;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace mn
