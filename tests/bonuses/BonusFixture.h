#pragma once
// The main scene with bonuses unlocked before play, and our own enemies in a quiet corner.
#include <initializer_list>
#include <string>

#include "tests/powers/PowersFixture.h"

#include "bonuses/Bonus.h"
#include "bonuses/BonusModule.h"

namespace mn::test {

class BonusFixture : public PowersFixture {
protected:
    /// Starts the game on the third level, unlocks `keys` for `plays` plays on the home screen, and enters play
    /// with the rig in the arena (as StartPlaying does).
    void PlayWith(std::initializer_list<const char*> keys, int plays = 2) {
        SettingsStore::Current().SetInt("LEVEL1", 3);  // a map that allows every bonus
        Start();
        for (const char* k : keys) BonusModule::UnlockBonus(k, plays);
        if (Map* m = map()) m->hideAction1 = m->hideAction2 = m->hideAction3 = m->hideAction4 = m->hideArrows = false;
        game().SetState(Game::States::Playing);
        for (int i = 0; i < 600 && !player()->IsEnabled(); ++i) Frame();
        ASSERT_TRUE(player()->IsEnabled());
        PlaceRig(ARENA, 0);
        Frame();
        // An enemy of our own far away keeps the first step running once the level's are gone.
        Foe("Keeper", BEHIND + Vector3(0, 0, -150));
        RemoveLevelEnemies(0);
    }

    template <class T>
    T* BonusOf(const std::string& key) {
        return dynamic_cast<T*>(BonusModule::Find(key));
    }

    /// Takes `enemy` over as the laser would, and keeps it: the player stops aiming (our
    /// enemies stand behind the rig, where the laser would let go of them at once).
    void Take(Enemy* enemy) {
        player()->SetEnabled(false);
        player()->SetTarget(enemy);
        ASSERT_EQ(player()->Target(), enemy);
    }
};

}  // namespace mn::test
