#pragma once
#include <string>

#include "core/QLBehaviour.h"

namespace mn {

/// A store that decorates every key with a prefix and a version: prefix + key + version.
class ADataManager : public QLBehaviour {
public:
    explicit ADataManager(std::string prefix = "", int version = 1)
        : _version(version), _prefix(std::move(prefix)) {}

    std::string GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    /// Removes every stored setting of the game, only when `forceDeletion` is true.
    void DeleteAll(bool forceDeletion = false);
    /// Writes the stored settings to disk now; the setters do not.
    void ForceSave();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    /// Stored as 1 or 0; reads true only for exactly 1.
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    void SetBool(const std::string& key, bool value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value = "") const;
    void SetString(const std::string& key, const std::string& value);

private:
    int _version;
    std::string _prefix;
};

/// The game's own store: level, gamepad level, special gamepad unlocks, profile keys.
class DataManager : public ADataManager {
public:
    static inline const std::string PSEUDO = "PSEUDO";
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string NUMCHARACTER = "NUMCHARACTER";
    static inline const std::string GAMEPADLEVEL = "GAMEPADLEVEL";
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr int DEFAULT_GAMEPAD_LEVEL = 1;

    DataManager() : ADataManager("", 1) {}

    int GetLevel() const { return GetInt(LEVEL, DEFAULT_LEVEL); }
    int NextLevel();
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
    void SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
    void UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }
    bool IsUnlockNumCharacter(int num);
    int GetGamepadLevel() const { return GetInt(GAMEPADLEVEL, DEFAULT_GAMEPAD_LEVEL); }
    void SetGamepadLevel(int level) { SetInt(GAMEPADLEVEL, level); }
    int GetGamepadUnlock(const std::string& key) const { return GetInt(key, 0); }
    void SetGamepadUnlock(const std::string& key, int value) { SetInt(key, value); }
};

}  // namespace mn
