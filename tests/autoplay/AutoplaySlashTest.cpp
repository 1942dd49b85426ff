// The bot's foresight of a slash: where it expects the edge to pass is where the edge passes.
#include "autoplay/BotSenses.h"
#include "enemies/Kill.h"
#include "enemies/WeaponsHolder.h"
#include "tests/enemies/EnemyWorld.h"

namespace mn::test {
namespace {

class AutoplaySlash : public EnemyWorld {};

TEST_F(AutoplaySlash, TheForeseenEdgeFollowsThePlayedSwing) {
    Enemy* wielder = SpawnEnemy({2, 0, 3}, "Enemies/EnemySword");
    wielder->transform().SetRotation(Quaternion::Euler(0, 130, 0));  // not along the axes
    Frame(3);
    const Transform& edge = wielder->GetComponent<WeaponsHolder>()
                                ->Weapon(WeaponsHolder::WeaponType_e::Sword)
                                ->GetComponentInChildren<Kill>(true)
                                ->transform();
    // Foreseen before the press, for each moment of the swing.
    std::vector<Vector3> foreseen;
    for (int f = 1; f <= 40; ++f) {
        Vector3 at;
        ASSERT_TRUE(bot_senses::SlashEdgeAt(*wielder, f * DT, at));
        foreseen.push_back(at);
    }
    EXPECT_GT(Vector3::Distance(foreseen[12], foreseen[26]), 0.8f) << "the edge sweeps";
    wielder->Slash();
    // The crossfade into the swing blends the first frames; past it the two agree closely.
    for (int f = 1; f <= 40; ++f) {
        Frame();
        if (f < 8) continue;
        SCOPED_TRACE(f);
        EXPECT_LT(Vector3::Distance(edge.position(), foreseen[static_cast<size_t>(f - 1)]), 0.05f);
    }
    Enemy* unarmed = SpawnEnemy({-2, 0, 3});
    Vector3 at;
    EXPECT_FALSE(bot_senses::SlashEdgeAt(*unarmed, 0.3f, at));
}

}  // namespace
}  // namespace mn::test
