#pragma once
#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"

namespace mn {

/// Turns its object endlessly: a quarter turn about `_direction` every `speed` seconds.
class Rotate : public QLBehaviour {
public:
    /// Longest random start delay when `delay` is set, in seconds.
    static constexpr float MAX_START_DELAY = 1.5f;

    /// Axis and sense of the turn (its length does not matter). Set in the template.
    Vector3 _direction;
    /// Seconds per quarter turn.
    float speed = 0;
    /// Starts after a random delay, so that neighbours turn out of step.
    bool delay = false;

    void OnFirstFrame() override;
    void OnDestroyed() override;
};

}  // namespace mn
