// The music follows the game: the home loop on the screens around play, the play loop in a
// level, silence when the player switches it off.
#include <gtest/gtest.h>

#include "core/GameMusic.h"
#include "services/SettingManager.h"
#include "tests/support/GameFixture.h"

namespace mn {
namespace {

class GameMusicTest : public test::GameFixture {};

TEST_F(GameMusicTest, HomeLoopAroundPlayPlayLoopInALevelAndTheSwitchSilencesIt) {
    NullAudio& audio = services->audio();
    Start();
    Frame();
    EXPECT_EQ(audio.music(), GameMusic::HOME);
    EXPECT_GT(audio.musicVolume(), 0);

    Click("Main/Canvas/MenuHome/Play");
    Frame();
    EXPECT_EQ(audio.music(), GameMusic::PLAY);

    SettingManager::SetMusic(false);  // the settings panel's switch
    Frame();
    EXPECT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(audio.music(), GameMusic::PLAY) << "switched off, it goes on silently";
    SettingManager::SetMusic(true);
    Frame();
    EXPECT_GT(audio.musicVolume(), 0);

    game().Lose();
    Frame();
    EXPECT_EQ(audio.music(), GameMusic::HOME);
}

}  // namespace
}  // namespace mn
