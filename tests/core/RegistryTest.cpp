/*
 * Checks the static slots through which behaviours find each other, the singletons, the delayed
 * callbacks and the hook that runs on destruction, each in a bare scene without the game. The
 * slots and the settings store outlive a scene, so the fixture resets the store before each test
 * and clears the slots on both sides of it. The last test needs no scene: it compares the type
 * registry with the C++ classes.
 */
#include <gtest/gtest.h>

#include "core/Cam.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Module.h"
#include "core/ResourcesManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "player/Player.h"

namespace mn {
namespace {

// The smallest possible singleton, used only to try out ISingleton.
class Bank : public ISingleton<Bank> {};
// The base named here has to be a true one, since the last test holds each registered type against
// its class.
MN_REGISTER_TYPE(Bank) { type.Base<QLBehaviour>(); }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        QLBehaviour::ClearRegistry();
    }
    void TearDown() override { QLBehaviour::ClearRegistry(); }
    Scene scene;
};

TEST_F(RegistryTest, SlotsFillFromTheSceneAndRescanWhenTheirObjectIsGone) {
    GameObject* root = scene.CreateObject("root");
    // The root stays off until all five components are in place, so that switching it on finds the
    // complete set whatever the order they were added in.
    root->SetActive(false);
    for (const char* n : {"game", "data", "res", "player", "cam"}) scene.CreateObject(n, root);
    root->GetChild(0)->AddComponent<Game>();
    DataManager* data = root->GetChild(1)->AddComponent<DataManager>();
    root->GetChild(2)->AddComponent<ResourcesManager>();
    root->GetChild(3)->AddComponent<Player>();
    root->GetChild(4)->AddComponent<Cam>();
    root->SetActive(true);
    EXPECT_EQ(QLBehaviour::DATAMANAGER.Get(), data);
    EXPECT_TRUE(QLBehaviour::GAME.Alive() && QLBehaviour::PLAYER.Alive() && QLBehaviour::CAM.Alive());

    scene.DestroyImmediate(&data->gameObject());
    EXPECT_FALSE(QLBehaviour::DATAMANAGER.Alive()) << "a destroyed slot reads empty";
    // Creating a component is what fills the slot again. Between the destruction and this line it
    // stays empty.
    DataManager* second = scene.CreateObject("data2")->AddComponent<DataManager>();
    EXPECT_EQ(QLBehaviour::DATAMANAGER.Get(), second) << "the next creation scans again";
}

TEST_F(RegistryTest, SecondSingletonRemovesItselfAndDestroyingTheFirstClearsInstance) {
    Bank* first = scene.CreateObject("a")->AddComponent<Bank>();
    GameObject* other = scene.CreateObject("b");
    Bank* second = other->AddComponent<Bank>();
    Ref<Bank> secondRef(second);
    EXPECT_EQ(Bank::Instance(), first);
    // The surplus component is looked at after a frame, not at once. Instance() already has to
    // name the first one before that.
    scene.RunFrame(0.016f);
    EXPECT_FALSE(secondRef.Alive());
    EXPECT_TRUE(Ref<GameObject>(other).Alive()) << "only the component goes";
    scene.DestroyImmediate(&first->gameObject());
    EXPECT_EQ(Bank::Instance(), nullptr);
}

TEST_F(RegistryTest, CallbacksWaitAFrameAndOnlyUnscaledOnesRunWhilePaused) {
    auto* c = scene.CreateObject("c")->AddComponent<Cam>();
    int scaled = 0, unscaled = 0;
    c->InvokeCallback(0, [&] { ++scaled; });
    c->InvokeCallback(0.1f, [&] { ++unscaled; }, true);
    EXPECT_EQ(scaled, 0) << "never inside the call";
    // With the scale at 0, 30 frames of 0.016 s make 0.48 s of real time and none of game time.
    // The unscaled 0.1 s runs out, while the scaled callback waits even though its delay is 0.
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) scene.RunFrame(0.016f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    // The scale is shared by the whole program, so it also has to be back at 1 for the tests that
    // follow.
    Time::SetTimeScale(1);
    scene.RunFrame(0.016f);
    EXPECT_EQ(scaled, 1);
}

TEST_F(RegistryTest, QuittingSuppressesTheNotQuittingHook) {
    struct Probe : QLBehaviour {
        int* calls = nullptr;
        void OnDestroyNotQuitting() override { ++*calls; }
    };
    int calls = 0;
    {
        Scene local;
        auto* a = local.CreateObject("a")->AddComponent<Probe>();
        a->calls = &calls;
        auto* b = local.CreateObject("b")->AddComponent<Probe>();
        b->calls = &calls;
        // Destroyed in normal running, so the hook counts. The other probe goes with the scene
        // after Quit and must leave the count at 1.
        local.DestroyImmediate(&a->gameObject());
        EXPECT_EQ(calls, 1);
        local.Quit();
    }
    EXPECT_EQ(calls, 1) << "torn down while quitting";
}

// Every type registered by name agrees with the language about what it is: the registered bases form
// the real class chain, so nothing asked through a base is missed.
TEST(TypeRegistryTest, RegisteredBasesMatchTheClasses) {
    const std::vector<const TypeInfo*> types = TypeRegistry::Get().All();
    for (const TypeInfo* concrete : types) {
        // A type without a create function cannot be built here, but it still takes part in the
        // inner loop as a type that is asked about.
        if (!concrete->create) continue;
        std::unique_ptr<Component> instance = concrete->create();
        for (const TypeInfo* asked : types)
            EXPECT_EQ(concrete->IsA(*asked), asked->isInstance(*instance))
                << concrete->name << " as " << asked->name;
    }
}

}  // namespace
}  // namespace mn
