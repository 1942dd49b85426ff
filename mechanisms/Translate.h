#pragma once
#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"

namespace mn {

/// Slides its object endlessly back and forth between where it stands and the local position
/// `direction` (made unit length) x `distance`.
class Translate : public QLBehaviour {
public:
    /// Longest random start delay when `delay` is set, in seconds.
    static constexpr float MAX_START_DELAY = 2.0f;

    /// Direction of the slide (its length does not matter).
    Vector3 direction;
    /// World units from the local origin to the far end of the slide.
    float distance = 0;
    /// Seconds per leg of the slide.
    float speed = 0;
    /// Starts after a random delay, so that neighbours slide out of step.
    bool delay = false;

    void OnFirstFrame() override;
    void OnDestroyed() override;
};

}  // namespace mn
