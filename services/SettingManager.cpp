#include "services/SettingManager.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/settings/SettingsStore.h"

namespace mn {
namespace {

bool IsOn(const char* key) { return SettingsStore::Current().GetInt(key, 1) == 1; }

void Store(const char* key, bool on) {
    SettingsStore& store = SettingsStore::Current();
    store.SetInt(key, on ? 1 : 0);
    // A switch is flipped by hand and rarely: keep it even if the game is killed right after.
    if (auto saved = store.Save(); !saved) Log::Warning("settings panel: " + saved.ErrorMessage());
}

}  // namespace

bool SettingManager::IsSoundOn() { return IsOn(SOUND); }
void SettingManager::SetSound(bool on) { Store(SOUND, on); }
bool SettingManager::IsMusicOn() { return IsOn(MUSIC); }
void SettingManager::SetMusic(bool on) { Store(MUSIC, on); }
bool SettingManager::IsVibrationOn() { return IsOn(VIBRATION); }
void SettingManager::SetVibration(bool on) { Store(VIBRATION, on); }

}  // namespace mn
