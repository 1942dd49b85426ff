/*
 * Checks the life of objects in a scene: when hooks run, when references empty, how lookup walks
 * the tree and what a copy refers to. Recorder components write their hooks as "label:hook" lines
 * to one shared journal, and the tests compare that journal with the expected order. Frames are
 * run by hand, so work that a scene puts off, such as requested destruction, happens at a known
 * point.
 */
#include <gtest/gtest.h>

#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "tests/support/Recorder.h"

namespace mn {
namespace {

using test::Journal;
using test::Recorder;

class SceneTest : public ::testing::Test {
protected:
    // The journal is shared by all tests in the process, so lines from an earlier test would spoil
    // the comparison.
    void SetUp() override { Journal().clear(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(1.0f / 60);
    }
    // Returns an active Recorder whose object carries the same name as its label. Under an
    // inactive parent the object stays inactive in the hierarchy.
    Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
        // Added while inactive, so that the label is set before the creation hook runs.
        GameObject* o = scene.CreateObject(label, parent);
        o->SetActive(false);
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        o->SetActive(true);
        return r;
    }
    Scene scene;
};

TEST_F(SceneTest, RefReadsEmptyOnlyAfterTheFrameOfTheRequest) {
    GameObject* o = scene.CreateObject("doomed");
    Ref<GameObject> ref(o);
    Ref<Transform> tref(&o->transform());
    scene.Destroy(o);
    EXPECT_TRUE(ref.Alive()) << "still answers until the end of the frame";
    EXPECT_EQ(ref->name, "doomed");
    Frame();
    EXPECT_FALSE(ref.Alive());
    // The transform goes with its object, so a reference to a component empties in the same frame.
    EXPECT_FALSE(tref.Alive());

    // A new object may reuse the slot; the old handle must not see it.
    GameObject* again = scene.CreateObject("new");
    EXPECT_FALSE(ref.Alive());
    Ref<GameObject> now(again);
    scene.DestroyImmediate(again);
    EXPECT_FALSE(now.Alive()) << "immediate destruction empties at once";
}

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    Recorder* r = Make("a");
    // The first frame gives "first" and "update", the second just another "update".
    Frame(2);
    r->SetEnabled(false);
    // A frame with the component disabled must add no line.
    Frame();
    r->SetEnabled(true);
    // Off and on within one frame is not merged: both switches appear in the journal.
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    scene.Destroy(&r->gameObject());
    Frame();
    // "first" appears once although the component is enabled three times. The last frame adds no
    // update, because destruction had been requested before it began.
    const std::vector<std::string> expected = {"a:create", "a:enable", "a:first",  "a:update",
                                               "a:update", "a:disable", "a:enable", "a:disable",
                                               "a:enable", "a:disable", "a:destroy"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(SceneTest, InactiveObjectsGetCreationHookWhenFirstActivated) {
    GameObject* holder = scene.CreateObject("holder");
    holder->SetActive(false);
    // Make is not used here because it activates the object, and this test needs a frame to pass
    // before that.
    auto* r = holder->AddComponent<Recorder>();
    r->label = "late";
    Frame();
    EXPECT_TRUE(Journal().empty());
    holder->SetActive(true);
    Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"late:create", "late:enable", "late:first", "late:update"}));
}

TEST_F(SceneTest, UpdatesRunInCreationOrderAndSkipNewcomersUntilTheirFirstFrame) {
    Make("one");
    Make("two");
    Frame();
    Journal().clear();
    Make("three");
    Frame();
    // The newcomer's "first" runs before the update of older components, and its own update comes
    // last in the same frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"three:create", "three:enable", "three:first", "one:update",
                                                   "two:update", "three:update"}));
}

TEST_F(SceneTest, LookupFollowsDepthFirstOrderAndSkipsInactiveUnlessAsked) {
    // root
    //   hidden (inactive)  -> Recorder "hidden"
    //     deep             -> Recorder "deep"
    //   shown              -> Recorder "shown"
    GameObject* root = scene.CreateObject("root");
    Recorder* hidden = Make("hidden", root);
    Make("deep", &hidden->gameObject());
    Recorder* shown = Make("shown", root);
    hidden->gameObject().SetActive(false);

    // The inactive branch is skipped as a whole, so neither hidden nor the deep object below it is
    // a candidate.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), shown);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), hidden);
    std::vector<std::string> order;
    for (Recorder* r : root->GetComponentsInChildren<Recorder>(true)) order.push_back(r->label);
    EXPECT_EQ(order, (std::vector<std::string>{"hidden", "deep", "shown"}));
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    // The search upwards begins at the object itself, so a component finds its own kind there.
    EXPECT_EQ(shown->gameObject().GetComponentInParent<Recorder>(), shown);
    EXPECT_EQ(root->GetComponentInParent<Recorder>(), nullptr);
    // The path starts with the name of a root and also passes through inactive objects.
    EXPECT_EQ(scene.Find("root/hidden/deep")->name, "deep");
}

TEST_F(SceneTest, CopiesMoveInnerReferencesAndKeepOuterOnes) {
    GameObject* outside = scene.CreateObject("outside");
    Recorder* a = Make("a");
    Recorder* b = Make("b", &a->gameObject());
    a->peer = b;
    // The list points at both the object itself and its child, so references inside containers
    // must be moved as well.
    a->peers = {Ref<Recorder>(a), Ref<Recorder>(b)};
    a->other = outside;
    a->counter = 7;
    b->SetEnabled(false);

    GameObject* copy = scene.Instantiate(a->gameObject(), Vector3(1, 2, 3), Quaternion::Identity());
    auto* ca = copy->GetComponent<Recorder>();
    auto* cb = copy->GetChild(0)->GetComponent<Recorder>();
    EXPECT_EQ(ca->counter, 7);
    EXPECT_EQ(ca->peer.Get(), cb);
    EXPECT_EQ(ca->peers[0].Get(), ca);
    EXPECT_EQ(ca->peers[1].Get(), cb);
    // The target is not part of the copied tree, so there is no counterpart to move the reference
    // to.
    EXPECT_EQ(ca->other.Get(), outside);
    EXPECT_FALSE(cb->IsEnabled());
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
}

TEST_F(SceneTest, DestroyingAParentDestroysItsChildrenAndTheirHooksRun) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->gameObject());
    Ref<Recorder> childRef(child);
    Frame();
    Journal().clear();
    scene.Destroy(&parent->gameObject());
    Frame();
    EXPECT_FALSE(childRef.Alive());
    // The whole branch is disabled before any of it is destroyed, each time with the parent first.
    // No update runs in the frame that destroys it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p:disable", "c:disable", "p:destroy", "c:destroy"}));
}

TEST_F(SceneTest, TagsAndLayersByName) {
    GameObject* e = scene.CreateObject("enemy");
    e->tag = "Enemy";
    EXPECT_EQ(scene.FindWithTag("Enemy"), e);
    // Layer names are static and not part of the scene, so this name outlasts the test.
    Layers::SetName(9, "TestGround");
    EXPECT_EQ(Layers::FromName("Default"), 0);
    // Each name sets the bit of its number: layers 0 and 9 give 1 + 512 = 513. An unknown name
    // adds no bit.
    EXPECT_EQ(Layers::Mask({"Default", "TestGround"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(Layers::Mask({"NoSuchLayer"}), 0u);
}

}  // namespace
}  // namespace mn
