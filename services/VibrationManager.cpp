/*
 * Both strengths go through Pulse, which asks the player's switch and then the repeat guard before
 * it reaches the device.
 */
#include "services/VibrationManager.h"

#include "services/SettingManager.h"

namespace mn {

void VibrationManager::LightImpact(float delta, const std::string& key) { Pulse(HapticImpact::Light, delta, key); }

void VibrationManager::HeavyImpact(float delta, const std::string& key) { Pulse(HapticImpact::Heavy, delta, key); }

void VibrationManager::Pulse(HapticImpact impact, float delta, const std::string& key) {
    if (!SettingManager::IsVibrationOn()) return;
    // The prefix lets a heavy pulse follow a light one with the same key at once.
    const std::string guardKey = (impact == HapticImpact::Light ? "L\x1f" : "H\x1f") + key;
    if (_guard.IsRepeat(guardKey, delta)) return;
    _guard.Accept(guardKey);
    Haptics::Device().Pulse(impact);
}

}  // namespace mn
