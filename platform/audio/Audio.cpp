/*
 * Holds the process's current audio and haptic devices and lets callers swap them. Each slot is
 * created with a null device on first use, and a null argument installs a fresh one, so Device()
 * always has an object to return.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HapticDevice.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/NullHaptics.h"

namespace mn {
namespace {
std::unique_ptr<AudioDevice>& CurrentAudio() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<NullAudio>();
    return device;
}
std::unique_ptr<HapticDevice>& CurrentHaptics() {
    static std::unique_ptr<HapticDevice> device = std::make_unique<NullHaptics>();
    return device;
}
}  // namespace

// The caller receives the previous device and owns it; dropping the result destroys it, along with
// the validity of references obtained earlier from Device().
std::unique_ptr<AudioDevice> Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudio>();
    std::swap(device, CurrentAudio());
    return device;
}

AudioDevice& Audio::Device() { return *CurrentAudio(); }

std::unique_ptr<HapticDevice> Haptics::SetDevice(std::unique_ptr<HapticDevice> device) {
    if (!device) device = std::make_unique<NullHaptics>();
    std::swap(device, CurrentHaptics());
    return device;
}

HapticDevice& Haptics::Device() { return *CurrentHaptics(); }

}  // namespace mn
