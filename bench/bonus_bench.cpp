// A frame of the whole game with the player holding an enemy and 50 more enemies under control
// around it, with and without the laser link. Each iteration is one frame (1/60 s).
//   WithLink    - the laser link bonus is on: taking the target links the 50 (one line each,
//                 moved every frame).
//   WithoutLink - no bonus: the same 50 are put under control by hand, so the enemies cost the
//                 same and the difference is the bonus's own work.
// The ratio WithLink / WithoutLink is printed at the end; the goal is at most 1.10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bonuses/BonusModule.h"
#include "bonuses/LaserLink.h"
#include "core/Game.h"
#include "core/Map.h"
#include "core/QLBehaviour.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "player/Character.h"
#include "player/Player.h"
#include "services/RecordingServices.h"

namespace mn {
namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int FRAMES = 600;
constexpr int GROUP = 50;

void Group(benchmark::State& state, bool link) {
    SettingsStore::SetCurrent(SettingsStore::InMemory());
    SettingsStore::Current().SetInt("LEVEL1", 3);
    Log::SetConsoleLevel(LogLevel::Warning);  // the game's information lines would bury the table
    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    Random::Seed(5);
    QLBehaviour::ClearRegistry();
    auto services = std::make_unique<RecordingServices>();
    auto scene = std::make_unique<Scene>();
    auto main = Resources::LoadTemplate("Scenes/Main");
    auto enemy = Resources::LoadTemplate("Enemies/Enemy");
    if (!main || !enemy) {
        state.SkipWithError("the main scene or the enemy template does not load");
        return;
    }
    scene->Instantiate(*main.Value());
    scene->RunFrame(FRAME);
    if (link) BonusModule::UnlockBonus("LaserLink");
    Game* game = QLBehaviour::GAME.Get();
    game->SetState(Game::States::Playing);
    for (int i = 0; i < 150; ++i) scene->RunFrame(FRAME);  // the jump to step 0
    Player* player = QLBehaviour::PLAYER.Get();
    Map* map = game->map();
    if (LaserLink* l = dynamic_cast<LaserLink*>(BonusModule::Find("LaserLink"))) l->_detectionRadius = 40;

    // The group stands on a grid high above the level, on nothing, weightless: in the air it
    // stays where it is, under control, for the whole measure.
    const Vector3 centre = map->transform().position() + Vector3(0, 200, 0);
    std::vector<Enemy*> all;
    for (int i = 0; i <= GROUP; ++i) {
        const Vector3 at = centre + Vector3(static_cast<float>(i % 8) * 1.5f, 0, static_cast<float>(i / 8) * 1.5f);
        GameObject* o = scene->Instantiate(*enemy.Value(), at, Quaternion::Identity(), &map->gameObject());
        Enemy* e = o->GetComponent<Enemy>();
        e->SetHisStep(map->currentStep());
        map->currentStep()->enemies.emplace_back(e);
        all.push_back(e);
    }
    scene->RunFrame(FRAME);
    for (Enemy* e : all)
        if (Rigidbody* rb = e->rb()) rb->SetUseGravity(false);
    // The player keeps its target: no aiming while we measure.
    player->SetEnabled(false);
    player->SetTarget(all[0]);
    if (!link)
        for (size_t i = 1; i < all.size(); ++i) all[i]->StartControlled();
    for (int i = 0; i < 60; ++i) scene->RunFrame(FRAME);
    for (auto _ : state) scene->RunFrame(FRAME);
    int controlled = 0;
    for (Enemy* e : scene->FindComponents<Enemy>(false)) controlled += e->state() == Enemy::State::Controlled ? 1 : 0;
    state.counters["controlled"] = controlled;
    if (LaserLink* l = dynamic_cast<LaserLink*>(BonusModule::Find("LaserLink")))
        state.counters["links"] = static_cast<double>(l->links().size());
    scene.reset();
    services.reset();
    QLBehaviour::ClearRegistry();
}

void WithLink(benchmark::State& state) { Group(state, true); }
void WithoutLink(benchmark::State& state) { Group(state, false); }

}  // namespace
}  // namespace mn

BENCHMARK(mn::WithLink)->Iterations(mn::FRAMES)->Repetitions(3)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
})->Unit(benchmark::kMillisecond);
BENCHMARK(mn::WithoutLink)->Iterations(mn::FRAMES)->Repetitions(3)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
})->Unit(benchmark::kMillisecond);

MN_RATIO_MAIN("mn::WithLink", "mn::WithoutLink")
