#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

/// A small receiver for level events: shows, hides or flips its target objects (a lamp, a
/// flag, a bridge), so a lever or a floor button visibly does something.
class Indicator : public QLBehaviour {
public:
    std::vector<Ref<GameObject>> targets;

    void Show() { SetAll(true); }
    void Hide() { SetAll(false); }
    /// Flips each target's own active flag.
    void Toggle();
    void SetAll(bool active);
};

}  // namespace mn
