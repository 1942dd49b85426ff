#pragma once
#include <algorithm>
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
    /// Writes the stored settings to disk now (a failure is logged once); the plain setters do
    /// not, the progress setters of DataManager do.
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
    /// Stored numbers come from a file anyone can edit: levels are read within 1..MAX_LEVEL,
    /// so the arithmetic on them cannot overflow, and a win at the top stays there.
    static constexpr int MAX_LEVEL = 1000000;

    DataManager() : ADataManager("", 1) {}

    int GetLevel() const { return std::clamp(GetInt(LEVEL, DEFAULT_LEVEL), DEFAULT_LEVEL, MAX_LEVEL); }
    /// One level on, saved at once (progress must survive the game being killed).
    int NextLevel();
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
    void SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
    /// Unlocks are saved at once, like levels.
    void UnlockNumCharacter(int num);
    bool IsUnlockNumCharacter(int num);
    int GetGamepadLevel() const {
        return std::clamp(GetInt(GAMEPADLEVEL, DEFAULT_GAMEPAD_LEVEL), DEFAULT_GAMEPAD_LEVEL, MAX_LEVEL);
    }
    void SetGamepadLevel(int level);
    int GetGamepadUnlock(const std::string& key) const { return GetInt(key, 0); }
    void SetGamepadUnlock(const std::string& key, int value);
};

}  // namespace mn
