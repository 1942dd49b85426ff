#include <gtest/gtest.h>

#include "autoplay/BotSenses.h"
#include "platform/physics/Rigidbody.h"
#include "enemies/WeaponsHolder.h"
#include "platform/animation/Animator.h"
#include "tests/support/GameFixture.h"

namespace mn::test {

class BotExplore : public GameFixture {};

TEST_F(BotExplore, TimeToLose) {
    Start();
    game().SetState(Game::States::Playing);
    // Clear step 0 at once, then watch step 1 with no input.
    int frames = 0;
    bool step1 = false;
    while (game().state() == Game::States::Playing && frames < 60 * 30) {
        Map* m = map();
        if (m->actualStep == 0 && player()->IsEnabled()) ClearStep();
        if (m->actualStep == 1 && player()->IsEnabled() && !step1) {
            step1 = true;
            std::printf("step1 active at %.2f\n", frames / 60.0);
        }
        if (step1 && frames % 15 == 0) {
            for (const auto& e : m->currentStep()->enemies)
                if (e.Alive())
                    std::printf("  t %.2f %s at %.2f %.2f %.2f\n", frames / 60.0, e->gameObject().name.c_str(),
                                e->transform().position().x, e->transform().position().y, e->transform().position().z);
        }
        Frame();
        ++frames;
    }
    std::printf("state %s at %.2f\n", StateName(game().state()), frames / 60.0);
}

TEST_F(BotExplore, SlashKills) {
    Start();
    game().SetState(Game::States::Playing);
    int frames = 0;
    while (frames < 60 * 30) {
        Map* m = map();
        if (m->actualStep == 0 && player()->IsEnabled()) ClearStep();
        if (m->actualStep == 1 && player()->IsEnabled()) break;
        Frame();
        ++frames;
    }
    Step* s = map()->currentStep();
    Enemy* sword = s->enemies[0].Get();
    Enemy* other = s->enemies[1].Get();
    player()->SetTarget(sword);
    player()->SetLookAtTarget();
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (i % 5 == 0) std::printf("turn %d right %.2f %.2f %.2f\n", i, sword->transform().right().x, sword->transform().right().y, sword->transform().right().z);
    }
    const Vector3 c = sword->transform().position();
    Vector3 blade;
    bot_senses::BladeOf(*sword, blade);
    std::printf("sword at %.2f %.2f %.2f blade %.2f %.2f %.2f right %.2f %.2f %.2f\n", c.x, c.y, c.z, blade.x, blade.y,
                blade.z, sword->transform().right().x, sword->transform().right().y, sword->transform().right().z);
    const Vector3 o = other->transform().position();
    std::printf("other at %.2f %.2f %.2f\n", o.x, o.y, o.z);
    // Move the sword enemy so that the other stands at its right hand.
    {
        Vector3 d = blade - c;
        d.y = 0;
        sword->transform().SetPosition(o - d - d.Normalized() * 0.3f);
    }
    Frame(2);
    std::printf("target is sword %d enabled %d anim enabled %d\n", player()->Target() == sword, player()->IsEnabled(), sword->animator()->IsEnabled());
    player()->ActionB2();
    for (int i = 0; i < 30; ++i) {
        Frame();
        Vector3 b;
        bot_senses::BladeOf(*sword, b);
        const Vector3 oo = other->transform().position();
        std::printf("  colliders on %d %s ", !sword->gameObject().GetComponent<WeaponsHolder>()->collidersDeactivated(), sword->animator()->CurrentStateName().c_str());
        std::printf("  %d blade %.2f %.2f %.2f other %.2f %.2f %.2f sword %.2f %.2f %.2f\n", i, b.x, b.y, b.z, oo.x, oo.y, oo.z,
            sword->transform().position().x, sword->transform().position().y, sword->transform().position().z);
        if (!s->enemies.empty() && std::find_if(s->enemies.begin(), s->enemies.end(), [&](const Ref<Enemy>& r) {
                                       return r.Get() == other;
                                   }) == s->enemies.end()) {
            std::printf("other died after %d frames\n", i);
            break;
        }
    }
    std::printf("enemies left %zu state %s\n", s->enemies.size(), StateName(game().state()));
}

}  // namespace mn::test
