// The laser link: a target brings the enemies around it under control, each once.
#include <algorithm>

#include "tests/bonuses/BonusFixture.h"

#include "bonuses/LaserLink.h"
#include "platform/render/LineRenderer.h"

namespace mn::test {

using LaserLinkTest = BonusFixture;

TEST_F(LaserLinkTest, ATargetLinksEachEnemyAroundItOnceAndTheGroupObeysOnce) {
    PlayWith({"LaserLink"});
    LaserLink* link = BonusOf<LaserLink>("LaserLink");
    ASSERT_NE(link, nullptr);
    const float radius = link->_detectionRadius;
    Enemy* leader = Foe("Leader", BEHIND);
    Enemy* near = Foe("Near", BEHIND + Vector3(2, 0, 0), 0, 2);  // two colliders: still one enemy
    // Measured to colliders: a capsule of radius 0.5 reaches into the sphere from just outside it.
    Enemy* edge = Foe("Edge", BEHIND + Vector3(0, 0, radius + 0.4f));
    Enemy* far = Foe("Far", BEHIND + Vector3(0, 0, -(radius + 2)));
    Enemy* otherStep = Foe("Later", BEHIND + Vector3(-2, 0, 0), 1);

    const size_t linesBefore = level().GetComponentsInChildren<LineRenderer>(true).size();
    Take(leader);
    std::vector<Enemy*> linked;
    for (const Ref<Enemy>& e : link->targets()) linked.push_back(e.Get());
    std::sort(linked.begin(), linked.end());
    std::vector<Enemy*> expected{near, edge};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(linked, expected) << "the target and the enemies of later steps are not linked";
    EXPECT_EQ(link->links().size(), 2u);
    for (Enemy* e : {near, edge}) EXPECT_EQ(e->state(), Enemy::State::Controlled);
    for (Enemy* e : {far, otherStep}) EXPECT_EQ(e->state(), Enemy::State::Normal);

    // Lines run 1.5 above the target to 1.5 above each linked enemy, and follow them.
    Frame();
    for (const LaserLink::Link& l : link->links()) {
        ASSERT_TRUE(l.line.Alive());
        EXPECT_NEAR(Vector3::Distance(l.line->GetPosition(0), leader->transform().position() + Vector3(0, 1.5f, 0)), 0, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(l.line->GetPosition(1), l.end->position() + Vector3(0, 1.5f, 0)), 0, 1e-3f);
    }

    // A jump: the player's own reaches the target, the mirror reaches each other member once.
    player()->ActionB1(7);
    for (Enemy* e : {leader, near, edge}) EXPECT_FLOAT_EQ(e->rb()->velocity().y, 7) << e->gameObject().name;
    EXPECT_FLOAT_EQ(far->rb()->velocity().y, 0);

    // Letting go releases the whole group and takes the lines away.
    player()->LoseTarget();
    Frame();
    for (Enemy* e : {leader, near, edge}) EXPECT_EQ(e->state(), Enemy::State::Normal);
    EXPECT_TRUE(link->targets().empty());
    EXPECT_EQ(level().GetComponentsInChildren<LineRenderer>(true).size(), linesBefore) << "the lines are gone";
}

TEST_F(LaserLinkTest, ALinkedEnemyThatDiesDropsOutAndTheTargetsDeathReleasesTheRest) {
    PlayWith({"LaserLink"});
    LaserLink* link = BonusOf<LaserLink>("LaserLink");
    Enemy* leader = Foe("Leader", BEHIND);
    Ref<Enemy> a(Foe("A", BEHIND + Vector3(2, 0, 0)));
    Ref<Enemy> b(Foe("B", BEHIND + Vector3(-2, 0, 0)));
    Take(leader);
    a->Die(false, 0, Vector3::Zero());
    Frame(2);
    ASSERT_EQ(link->targets().size(), 1u);
    EXPECT_EQ(link->targets()[0], b);
    const auto disabled = std::count_if(link->links().begin(), link->links().end(),
                                        [](const LaserLink::Link& l) { return l.line.Alive() && !l.line->IsEnabled(); });
    EXPECT_EQ(disabled, 1) << "the dead enemy's line is switched off and stays";
    player()->ActionB1(5);
    EXPECT_FLOAT_EQ(b->rb()->velocity().y, 5) << "the others keep obeying";

    leader->Die(false, 0, Vector3::Zero());
    Frame(2);
    EXPECT_EQ(b->state(), Enemy::State::Normal);
    EXPECT_TRUE(link->links().empty());
}

TEST_F(LaserLinkTest, SwitchedOffItLinksNothing) {
    PlayWith({});
    Enemy* leader = Foe("Leader", BEHIND);
    Enemy* near = Foe("Near", BEHIND + Vector3(2, 0, 0));
    Take(leader);
    EXPECT_EQ(near->state(), Enemy::State::Normal);
    EXPECT_TRUE(BonusOf<LaserLink>("LaserLink")->targets().empty());
}

}  // namespace mn::test
