#pragma once
// The shipped game, headless, with the autoplay bot's parts at hand.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/AutoplayBot.h"
#include "autoplay/BotAim.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotSenses.h"
#include "platform/render/LineRenderer.h"
#include "platform/time/Time.h"
#include "tests/support/GameFixture.h"

namespace mn::test {

class AutoplayFixture : public GameFixture {
protected:
    InputSystem& input() { return scene->Service<InputSystem>(); }

    /// Play pressed, the first step's enemies awake and the view landed; false on time out.
    bool PlayFirstStep() {
        Start();
        Click("Main/Canvas/MenuHome/Play");
        for (int f = 0; f < 60 * 10; ++f) {
            Frame();
            Map* m = map();
            Step* step = m ? bot_senses::CurrentStep(*m) : nullptr;
            if (game().state() != Game::States::Playing || !step || !player()->IsEnabled()) continue;
            for (Enemy* e : bot_senses::LivingEnemies(*step))
                if (bot_senses::IsAwake(*e)) return true;
        }
        return false;
    }

    /// Drags the laser onto `point` as the bot does: down and moved in one frame, lifted the next.
    void DragOnto(BotFingers& fingers, Vector3 point) {
        const Transform& rig = player()->character()->transform();
        const Transform& laser = player()->aimLine()->transform();
        const float rate = Player::DegreesPerPixel(input().screenHeight());
        const Vector2 delta = AimDrag(rig, laser, point, rate, Player::PITCH_LIMIT);
        fingers.BeginDrag({input().screenWidth() * 0.5f, input().screenHeight() * 0.6f}, delta);
        Frame();
        fingers.EndDrag();
        Frame();
    }

    Enemy* FirstEnemy() {
        Step* step = bot_senses::CurrentStep(*map());
        const std::vector<Enemy*> living = step ? bot_senses::LivingEnemies(*step) : std::vector<Enemy*>{};
        return living.empty() ? nullptr : living.front();
    }
};

}  // namespace mn::test
