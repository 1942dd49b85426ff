#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Removes its object `_delay` seconds (scaled time) after its first frame: effects, debris.
class AutoDestroy : public QLBehaviour {
public:
    /// Lifetime of the object in seconds. Set in the template.
    float _delay = 5;

    void OnFirstFrame() override;
    /// Destroys this component's object (at the end of the frame).
    void Delete();
};

}  // namespace mn
