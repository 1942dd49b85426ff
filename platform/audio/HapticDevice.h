#pragma once
#include <memory>

namespace mn {

/// Strength of one haptic pulse. The backend chooses what each feels like on its hardware.
enum class HapticImpact { Light, Heavy };

/// Where haptic pulses go: the phone's or pad's rumble motor (SDL) or a recorder.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    /// One short pulse, now. A device without a motor does nothing.
    virtual void Pulse(HapticImpact impact) = 0;
};

/// The process-wide haptic device. It sits with audio because both are feedback the player
/// switches off in the settings panel, and both get an SDL backend.
namespace Haptics {
/// Installs `device` (null puts back a NullHaptics) and returns the one it replaces.
std::unique_ptr<HapticDevice> SetDevice(std::unique_ptr<HapticDevice> device);
/// The current device; a NullHaptics until SetDevice is called.
HapticDevice& Device();
}  // namespace Haptics

}  // namespace mn
