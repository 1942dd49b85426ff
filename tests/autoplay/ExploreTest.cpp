/*
 * Slashes with a sword enemy at a plain one placed at five distances and prints whether each slash
 * killed. The assertions cover loading and finding the blade, so a survivor shows in the output
 * without failing the test.
 */
#include <gtest/gtest.h>

#include "autoplay/BotSenses.h"
#include "enemies/WeaponsHolder.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/GameFixture.h"

namespace mn::test {

class BotExplore : public GameFixture {};

TEST_F(BotExplore, SlashKills) {
    // The root has to change before the templates below are loaded from it.
    if (const char* root = std::getenv("BOT_ASSETS")) Resources::SetRoot(root);
    auto ground = Resources::LoadTemplate("Hazards/Ground");
    auto sword = Resources::LoadTemplate("Enemies/EnemySword");
    auto plain = Resources::LoadTemplate("Enemies/Enemy");
    ASSERT_TRUE(ground && sword && plain);
    GameObject* g = scene->Instantiate(*ground.Value());
    g->transform().SetPosition({0, -0.5f, 0});
    g->transform().SetLocalScale({20, 1, 20});
    for (float offset : {0.0f, 0.2f, 0.3f, 0.4f, 0.6f}) {
        GameObject* a = scene->Instantiate(*sword.Value());
        GameObject* b = scene->Instantiate(*plain.Value());
        Frame(2);
        Enemy* attacker = a->GetComponent<Enemy>();
        attacker->EnablePhysics(true);
        Frame(2);
        Vector3 blade;
        ASSERT_TRUE(bot_senses::BladeOf(*attacker, blade));
        const Vector3 c = a->transform().position();
        Vector3 reach = blade - c;
        // Flattened, so the victim stands at the attacker's own height.
        reach.y = 0;
        // With the blade 1.5 ahead, an offset of 0.2 puts the victim 1.7 away.
        b->transform().SetPosition(c + reach + reach.Normalized() * offset);
        Frame(2);
        attacker->Slash();
        bool died = false;
        // Stops at the first sign of death, so the printed state is from that frame, or from the
        // 60th for a survivor.
        for (int i = 0; i < 60 && !died; ++i) {
            Frame();
            died = b->IsDestroyRequested() || !Ref<GameObject>(b).Alive();
        }
        std::printf("offset %.2f: %s (state %s)\n", offset, died ? "killed" : "alive", attacker->animator()->CurrentStateName().c_str());
        scene->DestroyImmediate(a);
        if (Ref<GameObject>(b).Alive()) scene->DestroyImmediate(b);
        Frame();
    }
}

}  // namespace mn::test
