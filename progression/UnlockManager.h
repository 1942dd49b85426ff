#pragma once
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/QLBehaviour.h"
#include "platform/scene/FieldTraits.h"

namespace mn {

/// The standard gamepads to earn, and which one the player progresses towards.
class UnlockManager : public QLBehaviour {
public:
    struct Data {
        std::string sButton;  // sprite name of the gamepad's picture
        int unlockLevel = 0;
        bool isReward = false;
        bool lockLevel = false;
        int gamepadLevel = 0;

        static void Describe(StructFields<Data>& f) {
            f.Field("sButton", &Data::sButton)
                .Field("unlockLevel", &Data::unlockLevel)
                .Field("isReward", &Data::isReward)
                .Field("lockLevel", &Data::lockLevel)
                .Field("gamepadLevel", &Data::gamepadLevel);
        }
    };

    std::vector<Data> buttons;

    int current() const { return _current; }
    bool hasPossibleUnlock() const { return _hasPossibleUnlock; }

    const Data& GetUnlockDataById(int id) const { return buttons.at(static_cast<size_t>(id)); }
    void UpdateCurrent();
    /// Raises the stored gamepad level when the level just won earns a gamepad.
    void UnlockGamepadLevel();
    bool IsLevelToUnlock() const;
    /// unlockLevel of the entry before `current`, or 0.
    int PreviousUnlockLevel() const;

    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void OnGameState(Game::States state);
    void SortTable();

    int _current = 0;
    bool _hasPossibleUnlock = false;
    bool _sorted = false;
};

}  // namespace mn
