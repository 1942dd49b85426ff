#pragma once
#include <string>

#include "platform/audio/HapticDevice.h"
#include "services/RepeatGuard.h"

namespace mn {

/// Haptic feedback through the current haptic device.
class VibrationManager {
public:
    /// One light pulse. Dropped when a light pulse with the same key was accepted less than
    /// `delta` real seconds ago, and while the player has switched vibration off.
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    /// One heavy pulse; its repeat guard is separate from the light one's.
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");

private:
    void Pulse(HapticImpact impact, float delta, const std::string& key);
    RepeatGuard _guard;
};

}  // namespace mn
