#include <gtest/gtest.h>

#include <cstdlib>

#include "autoplay/AutoplayBot.h"
#include "platform/base/Log.h"
#include "tests/support/GameFixture.h"

namespace mn::test {

class AutoplayBotTest : public GameFixture {};

TEST_F(AutoplayBotTest, Explore) {
    AutoplayBot& bot = scene->Service<AutoplayBot>();
    AutoplaySettings s;
    s.levels = std::getenv("BOT_LEVELS") ? std::atoi(std::getenv("BOT_LEVELS")) : 3;
    s.verbose = true;
    if (const char* root = std::getenv("BOT_ASSETS")) Resources::SetRoot(root);
    if (const char* level = std::getenv("BOT_START")) SettingsStore::Current().SetInt("LEVEL1", std::atoi(level));
    if (const char* pad = std::getenv("BOT_PAD")) SettingsStore::Current().SetInt("GAMEPADLEVEL1", std::atoi(pad));
    Start();
    bot.Start(s);
    for (int f = 0; f < 60 * 60 * 12 && !bot.finished(); ++f) Frame();
    for (const auto& r : bot.results()) std::printf("%s\n", AutoplayBot::Describe(r).c_str());
    std::printf("%s\n", bot.DescribeTotal().c_str());
}

}  // namespace mn::test
