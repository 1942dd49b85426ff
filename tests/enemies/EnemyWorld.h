#pragma once
// A small level for the enemy tests: a wide ground with its navigation mesh, the services
// facade with recorders, the player's object with a rig whose view holds a camera, and the
// camera holder. No game: nothing here is "playing".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Cam.h"
#include "core/QLBehaviour.h"
#include "enemies/Enemy.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "player/Character.h"
#include "player/Player.h"
#include "services/RecordingServices.h"
#include "tests/support/GameFixture.h"

namespace mn::test {

class EnemyWorld : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60;

    void SetUp() override {
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
        Random::Seed(11);
        QLBehaviour::ClearRegistry();
        services = std::make_unique<RecordingServices>();
        services->AddSilentEffects(GameSoundNames());
        scene = std::make_unique<Scene>();
        services->AddFacade(*scene);

        GameObject* p = scene->CreateObject("Player");
        playerComp = p->AddComponent<Player>();
        rig = MakeRig("Rig", {0, 0.2f, 0});
        cam = scene->CreateObject("Cam")->AddComponent<Cam>();
        playerComp->OnChangeCharacter.Invoke(rig);

        GameObject* ground = Spawn("Hazards/Ground", {0, -0.5f, 0});
        ground->transform().SetLocalScale({80, 1, 80});
        NavBakeSettings bake;
        bake.agentRadius = 0.4f;
        bake.agentHeight = 1.9f;
        bake.layerMask = Layers::Mask({"Ground"});
        auto baked = scene->Service<NavigationWorld>().BakeFromScene(*scene, bake);
        ASSERT_TRUE(baked) << baked.ErrorMessage();
    }
    void TearDown() override {
        scene.reset();
        services.reset();
        QLBehaviour::ClearRegistry();
    }

    /// A rig under the player's object whose view (a child) holds a camera at `viewPosition`.
    Character* MakeRig(const std::string& name, const Vector3& viewPosition) {
        Character* c = scene->CreateObject(name, &playerComp->gameObject())->AddComponent<Character>();
        GameObject* view = scene->CreateObject("View", &c->gameObject());
        view->transform().SetLocalPosition(viewPosition);
        view->AddComponent<Camera>();
        return c;
    }
    Camera* CameraOf(Character* c) { return c->gameObject().GetComponentInChildren<Camera>(); }

    GameObject* Spawn(const std::string& path, const Vector3& position, const Quaternion& rotation = Quaternion::Identity()) {
        auto proto = Resources::LoadTemplate(path);
        EXPECT_TRUE(proto) << proto.ErrorMessage();
        if (!proto) return nullptr;
        return scene->Instantiate(*proto.Value(), position, rotation);
    }
    /// An enemy of `path` standing at `position`, set up by its first frame.
    Enemy* SpawnEnemy(const Vector3& position, const std::string& path = "Enemies/Enemy") {
        GameObject* o = Spawn(path, position);
        Frame();
        return o ? o->GetComponent<Enemy>() : nullptr;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene->RunFrame(DT);
    }
    void Seconds(float s) { Frame(static_cast<int>(s / DT + 0.5f)); }

    /// Plays whose name starts with `prefix`.
    int Played(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : services->audio().played())
            if (p.name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    /// Root objects whose name starts with `prefix`.
    int RootsNamed(const std::string& prefix) const {
        int n = 0;
        for (GameObject* o : scene->RootObjects())
            if (o->name.rfind(prefix, 0) == 0 && !o->IsDestroyRequested()) ++n;
        return n;
    }

    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Scene> scene;
    Player* playerComp = nullptr;
    Character* rig = nullptr;
    Cam* cam = nullptr;
};

}  // namespace mn::test
