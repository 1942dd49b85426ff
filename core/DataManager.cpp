/*
 * Keeps settings and progress as named values in the current SettingsStore. The typed getters and
 * setters pass their key through GetKey, so "LEVEL" with an empty prefix and version 1 is stored
 * as "LEVEL1". Plain setters leave saving to the caller, while the progress methods of DataManager
 * limit or build the value, set it and then call ForceSave.
 */
#include "core/DataManager.h"

#include "platform/base/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/settings/SettingsStore.h"

namespace mn {

static SettingsStore& Store() { return SettingsStore::Current(); }

bool ADataManager::HasKey(const std::string& key) const { return Store().HasKey(GetKey(key)); }
void ADataManager::DeleteKey(const std::string& key) { Store().DeleteKey(GetKey(key)); }

// This bypasses GetKey, so entries written under other prefixes or versions, or by a Module, are
// removed too.
void ADataManager::DeleteAll(bool forceDeletion) {
    if (forceDeletion) Store().DeleteAll();
}

void ADataManager::ForceSave() { Store().SaveNow(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) const { return Store().GetInt(GetKey(key), defaultValue); }
void ADataManager::SetInt(const std::string& key, int value) { Store().SetInt(GetKey(key), value); }

// A missing key gives the default, but a stored number other than 1 reads false whatever the
// default is.
bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    if (!HasKey(key)) return defaultValue;
    return GetInt(key, 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) { Store().SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) { Store().SetString(GetKey(key), value); }

int DataManager::NextLevel() {
    const int level = std::min(GetLevel() + 1, MAX_LEVEL);
    SetInt(LEVEL, level);
    ForceSave();
    return level;
}

// Level 1 is the floor: max(1 - 1, 1) stores 1 again.
int DataManager::PrevLevel() {
    const int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, level);
    ForceSave();
    return level;
}

void DataManager::UnlockNumCharacter(int num) {
    SetInt(NUMCHARACTER + std::to_string(num), 1);
    ForceSave();  // nothing to write when it was unlocked already
}

void DataManager::SetGamepadLevel(int level) {
    SetInt(GAMEPADLEVEL, std::clamp(level, DEFAULT_GAMEPAD_LEVEL, MAX_LEVEL));
    ForceSave();
}

void DataManager::SetGamepadUnlock(const std::string& key, int value) {
    SetInt(key, value);
    ForceSave();
}

// Asking also writes: character 0 is unlocked first, so it reads true even in an empty store.
// Character 3 is looked up as "NUMCHARACTER31", its number followed by the version.
bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

MN_REGISTER_TYPE(ADataManager) { type.Base<QLBehaviour>(); }
MN_REGISTER_TYPE(DataManager) { type.Base<ADataManager>(); }

}  // namespace mn
