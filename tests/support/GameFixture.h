#pragma once
// A headless game on the shipped assets: the main scene, stored settings in memory, recording
// services with no advertisements, stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "core/Step.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/Player.h"
#include "player/Character.h"
#include "enemies/Enemy.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/RecordingServices.h"

namespace mn::test {

/// Every sound effect the game plays.
inline std::vector<std::string> GameSoundNames() {
    std::vector<std::string> names = {"ButtonPush", "BigFootstep", "BlackHole", "CrateBreak", "Explosion",
                                      "Grow", "Jump", "Lose", "Meteor", "MindControl", "Mutation", "Pickup",
                                      "Splash", "Thunder", "WallBreak", "Win"};
    for (int i = 1; i <= 11; ++i) names.push_back("DeathMan" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("Footstep_Concrete" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("Punch" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("SwordSwipe" + std::to_string(i));
    return names;
}

class GameFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60;

    void SetUp() override {
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
        Random::Seed(7);
        QLBehaviour::ClearRegistry();
        services = std::make_unique<RecordingServices>();
        services->AddSilentEffects(GameSoundNames());
        scene = std::make_unique<Scene>();
        scene->Service<InputSystem>().SetScreenSize(540, 1170);
    }
    void TearDown() override {
        scene.reset();
        services.reset();
        QLBehaviour::ClearRegistry();
    }

    /// Builds the main scene (the game opens on its first frame).
    void Start(const std::string& sceneTemplate = "Scenes/Main") {
        auto proto = Resources::LoadTemplate(sceneTemplate);
        ASSERT_TRUE(proto) << proto.ErrorMessage();
        scene->Instantiate(*proto.Value());
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene->RunFrame(DT);
    }
    void Seconds(float s) { Frame(static_cast<int>(s / DT + 0.5f)); }

    Game& game() { return *QLBehaviour::GAME.Get(); }
    DataManager& data() { return *QLBehaviour::DATAMANAGER.Get(); }
    Map* map() { return game().map(); }

    /// Presses and releases an on-screen button by its object path, with a finger at its
    /// centre, as a person would (hit-testing and the interactable flag apply).
    void Click(const std::string& path) {
        GameObject* o = scene->Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
        const Rect r = ScreenRectOf(*o);
        const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        UISystem& ui = scene->Service<InputSystem>().ui();
        ASSERT_TRUE(ui.PointerDown(7, centre)) << path << " is not under the finger";
        ui.PointerUp(7, centre);
    }

    /// Removes every enemy of the running step.
    void ClearStep() {
        ASSERT_NE(map(), nullptr);
        for (const auto& e : map()->currentStep()->enemies)
            if (e.Alive()) scene->Destroy(&e->gameObject());
    }

    /// Plays the whole level by clearing each step as it starts; returns the frames used.
    int WinByClearing(int maxFrames = 60 * 60) {
        int frames = 0;
        while (game().state() == Game::States::Playing && frames < maxFrames) {
            Map* m = map();
            if (m && m->actualStep >= 0 && m->actualStep < static_cast<int>(m->steps.size())) {
                Step* s = m->currentStep();
                if (!s->enemies.empty() && player()->IsEnabled()) ClearStep();
            }
            Frame();
            ++frames;
        }
        return frames;
    }
    Player* player() { return QLBehaviour::PLAYER.Get(); }

    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Scene> scene;
};

}  // namespace mn::test
