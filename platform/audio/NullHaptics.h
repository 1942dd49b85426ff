#pragma once
#include <vector>

#include "platform/audio/HapticDevice.h"

namespace mn {

/// A haptic device without a motor that remembers every pulse: used headless and in tests.
class NullHaptics : public HapticDevice {
public:
    struct Pulsed {
        HapticImpact impact = HapticImpact::Light;
        float time = 0;  ///< Time::unscaledTime() of the pulse
    };

    void Pulse(HapticImpact impact) override;

    /// Every pulse since construction or Clear(), oldest first.
    const std::vector<Pulsed>& pulses() const { return _pulses; }
    int Count(HapticImpact impact) const;
    void Clear() { _pulses.clear(); }

private:
    std::vector<Pulsed> _pulses;
};

}  // namespace mn
