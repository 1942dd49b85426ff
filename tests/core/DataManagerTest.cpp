/*
 * Checks how the saved values are named, defaulted and wiped, against a settings store held in
 * memory. The scene and its DataManager are members of the fixture, while SetUp puts in a fresh
 * store, so no test sees what another one wrote. The tests write through one side and read through
 * the other: DataManager's own calls on one hand, the raw keys of store() on the other.
 */
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/Module.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

namespace mn {
namespace {

class DataManagerTest : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so the store changes under a DataManager that
    // already exists. Its later calls must go through the current store for store() to see them.
    void SetUp() override { SettingsStore::SetCurrent(SettingsStore::InMemory()); }
    SettingsStore& store() { return SettingsStore::Current(); }
    Scene scene;
    DataManager* data = scene.CreateObject("data")->AddComponent<DataManager>();
};

TEST_F(DataManagerTest, FreshInstallDefaults) {
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->GetGamepadLevel(), 1);
    EXPECT_EQ(data->GetGamepadUnlock("Special1"), 0);
    EXPECT_EQ(data->GetPseudo(), "Player");
    EXPECT_EQ(data->GetNumCharacter(), -1);
}

TEST_F(DataManagerTest, StoredNamesCarryPrefixAndVersion) {
    EXPECT_EQ(data->NextLevel(), 2);
    // The name is followed by the version: LEVEL and 1 give LEVEL1. Below, prefix X and version 3
    // give XLEVEL3.
    EXPECT_EQ(store().GetInt("LEVEL1"), 2);
    data->SetGamepadUnlock("Special2", 1);
    EXPECT_EQ(store().GetInt("Special21"), 1);
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(data->PrevLevel(), 1) << "the level never drops below 1";

    ADataManager other("X", 3);
    other.SetInt("LEVEL", 9);
    EXPECT_EQ(store().GetInt("XLEVEL3"), 9);
    EXPECT_EQ(data->GetLevel(), 1) << "different stores never see each other's values";
}

TEST_F(DataManagerTest, BooleansAreExactlyOneOrZero) {
    data->SetBool("flag", true);
    EXPECT_EQ(data->GetInt("flag"), 1);
    data->SetInt("flag", 2);
    // Only a stored 1 reads as true. The default of true does not help here, since it serves
    // absent values alone.
    EXPECT_FALSE(data->GetBool("flag", true));
    EXPECT_TRUE(data->GetBool("absent", true));
}

TEST_F(DataManagerTest, CharacterZeroIsAlwaysUnlocked) {
    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    EXPECT_FALSE(data->IsUnlockNumCharacter(3));
    EXPECT_EQ(store().GetInt("NUMCHARACTER01"), 1) << "asking writes the flag of character 0";
}

TEST_F(DataManagerTest, DeleteAllNeedsTheForceFlag) {
    data->NextLevel();
    auto* module = scene.CreateObject("m")->AddComponent<Module>();
    module->SetInt("BONUSX", 1);
    data->DeleteAll();
    EXPECT_EQ(data->GetLevel(), 2);
    data->DeleteAll(true);
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_FALSE(store().HasKey("BONUSX")) << "other stores' values go too";
}

}  // namespace
}  // namespace mn
