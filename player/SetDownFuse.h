#pragma once
#include "core/QLBehaviour.h"

namespace mn {

class Carriable;

/// Sits beside a Carriable on an explosive crate: once a carried crate is set down (or its
/// carrier falls), the crate goes off `delay` seconds later. Carried, it is safe; lying where
/// the level put it, it only goes off as any explosive does.
class SetDownFuse : public QLBehaviour {
public:
    /// Seconds from being set down to the blast.
    float delay = 0;

    void OnCreate() override;
    void OnUpdate() override;
    /// Sets the crate off now.
    void Blow();

private:
    Ref<Carriable> _carriable;
    bool _wasCarried = false;
    bool _lit = false;
};

}  // namespace mn
