/*
 * Checks how components are found by type, how the active flag follows the hierarchy, and when the
 * structure version of a scene changes. The types declared first form a small family whose
 * registrations name component bases only, so finding them through the interface has to work
 * without a registration. The later tests run tables of small actions, each on a scene of its own,
 * and compare the outcome with the expected flags.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {
namespace {

// A small family: an interface that is not a component, a base with two kinds below it (one
// of them carrying the interface behind the component base), and an unrelated kind.
class Hittable {
public:
    virtual ~Hittable() = default;
    // Written through an interface pointer and read through the component, to show that both refer
    // to the same object.
    int hits = 0;
};
class Part : public Behaviour {};
class Wheel : public Part {};
class Door : public Part, public Hittable {};
class Lamp : public Behaviour {};
// The interface comes first, so the component sits at an offset inside the object.
class Bell : public Hittable, public Lamp {};

// Registers each component type and its component base. Hittable is left out on purpose of the
// lookup tests: it is no component and has no entry, yet it can be asked for.
MN_REGISTER_TYPE(Part) {}
MN_REGISTER_TYPE(Wheel) { type.Base<Part>(); }
MN_REGISTER_TYPE(Door) { type.Base<Part>(); }
MN_REGISTER_TYPE(Lamp) {}
MN_REGISTER_TYPE(Bell) { type.Base<Lamp>(); }

TEST(LookupTest, ComponentsAreFoundByTheirTypeItsBasesAndItsInterfaces) {
    Scene scene;
    GameObject* o = scene.CreateObject("o");
    // The order of these calls is the order of the expected results: lamp, wheel, door, bell.
    Lamp* lamp = o->AddComponent<Lamp>();
    Wheel* wheel = o->AddComponent<Wheel>();
    Door* door = o->AddComponent<Door>();
    Bell* bell = o->AddComponent<Bell>();

    // Asked twice: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<Part>(), wheel) << "first in order that is a Part";
        EXPECT_EQ(o->GetComponent<Door>(), door);
        EXPECT_EQ(o->GetComponent<Lamp>(), lamp);
        // The cast moves the pointer to the interface part of the door, which need not share the
        // address of the component.
        EXPECT_EQ(o->GetComponent<Hittable>(), static_cast<Hittable*>(door));
        EXPECT_EQ(o->GetComponent<Transform>(), &o->transform());
        EXPECT_EQ(o->GetComponents<Part>(), (std::vector<Part*>{wheel, door}));
        EXPECT_EQ(o->GetComponents<Lamp>(), (std::vector<Lamp*>{lamp, bell}));
        EXPECT_EQ(o->GetComponents<Hittable>(),
                  (std::vector<Hittable*>{static_cast<Hittable*>(door), static_cast<Hittable*>(bell)}));
        // Lamp, wheel, door and bell are behaviours. The transform is a component but not a
        // behaviour, which makes the next count one higher.
        EXPECT_EQ(o->GetComponents<Behaviour>().size(), 4u);
        EXPECT_EQ(o->GetComponents<Component>().size(), 5u) << "the transform too";
    }
    // The interface pointer is the real one: writing through it reaches the object.
    o->GetComponents<Hittable>()[1]->hits = 3;
    EXPECT_EQ(bell->hits, 3);
    EXPECT_EQ(static_cast<Lamp*>(bell), o->GetComponents<Lamp>()[1]);

    // A Wheel is a Part, but being related to Door through that base must not make it one. These
    // types were found on the other object just before, so what was learnt there must not leak
    // into the answers here.
    GameObject* bare = scene.CreateObject("bare");
    bare->AddComponent<Wheel>();
    EXPECT_EQ(bare->GetComponent<Door>(), nullptr);
    EXPECT_EQ(bare->GetComponent<Hittable>(), nullptr);
    EXPECT_EQ(bare->GetComponent<Lamp>(), nullptr);
}

TEST(LookupTest, AComponentWhoseDestructionIsRequestedIsNoLongerFound) {
    Scene scene;
    GameObject* o = scene.CreateObject("o");
    Door* first = o->AddComponent<Door>();
    Door* second = o->AddComponent<Door>();
    // No frame runs after the request, so the component still exists. Lookup must pass over it
    // from the moment of the request.
    scene.Destroy(first);
    EXPECT_EQ(o->GetComponent<Hittable>(), static_cast<Hittable*>(second));
    EXPECT_EQ(o->GetComponents<Part>(), (std::vector<Part*>{second}));
}

TEST(LookupTest, ChildrenAndParentsAreSearchedThroughBasesAndInterfaces) {
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", root);
    GameObject* leaf = scene.CreateObject("leaf", mid);
    Bell* bell = mid->AddComponent<Bell>();
    Door* door = leaf->AddComponent<Door>();
    // The bell sits on mid and the door on leaf, so the object nearer to the root is met first.
    EXPECT_EQ(root->GetComponentInChildren<Hittable>(), static_cast<Hittable*>(bell));
    // Nothing on root or mid is a Part, so the search goes on down to leaf.
    EXPECT_EQ(root->GetComponentInChildren<Part>(), door);
    EXPECT_EQ(leaf->GetComponentInParent<Lamp>(), bell);
    EXPECT_EQ(root->GetComponentsInChildren<Hittable>().size(), 2u);
    // Switching mid off also makes leaf inactive, which hides the door although the leaf's own
    // flag is still on.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Part>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Part>(true), door);
    EXPECT_EQ(leaf->GetComponentInParent<Lamp>(false), nullptr) << "an inactive parent is passed over";
}

struct ActiveCase {
    const char* what;
    // Acts on root > a > b (and a free object c), then the flags of a, b and c are checked.
    void (*act)(GameObject& root, GameObject& a, GameObject& b, GameObject& c);
    // The expected activeInHierarchy of a, b and c once the action is done.
    bool a, b, c;
};

TEST(LookupTest, ActiveInHierarchyFollowsActivationAndReparenting) {
    // The actions are lambdas without captures, because only those convert to a plain function
    // pointer. They get all they need as arguments.
    const ActiveCase cases[] = {
        {"nothing", [](GameObject&, GameObject&, GameObject&, GameObject&) {}, true, true, true},
        {"root off", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.SetActive(false); }, false,
         false, true},
        {"root off and on",
         [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.SetActive(false);
             r.SetActive(true);
         },
         true, true, true},
        {"a off, root off, root on",
         [](GameObject& r, GameObject& a, GameObject&, GameObject&) {
             // The own flag of a is off before root goes off and on again, so root coming back
             // must not switch a or b on.
             a.SetActive(false);
             r.SetActive(false);
             r.SetActive(true);
         },
         false, false, true},
        {"b under inactive c",
         [](GameObject&, GameObject&, GameObject& b, GameObject& c) {
             c.SetActive(false);
             // The parent is inactive already when b arrives, so the move itself has to refresh
             // the flag of b.
             b.transform().SetParent(&c.transform());
         },
         true, false, false},
        {"c with b under inactive a",
         [](GameObject&, GameObject& a, GameObject& b, GameObject& c) {
             a.SetActive(false);
             // Here the inactive object is two levels up: c hangs under b, which is active itself,
             // under a, which is not.
             c.transform().SetParent(&b.transform());
         },
         false, false, false},
        {"b out from under inactive a",
         [](GameObject&, GameObject& a, GameObject& b, GameObject&) {
             a.SetActive(false);
             // Becoming a root frees b from a, so it turns active without a call to SetActive.
             b.transform().SetParent(nullptr);
         },
         false, true, true},
        {"c under b, then a off and b on its own",
         [](GameObject&, GameObject& a, GameObject& b, GameObject& c) {
             c.transform().SetParent(&b.transform());
             a.SetActive(false);
             // Switching a off reached c through b. Moving b away must therefore refresh the whole
             // branch, since c turns active again without being touched itself.
             b.transform().SetParent(nullptr);
         },
         false, true, true},
    };
    for (const ActiveCase& k : cases) {
        SCOPED_TRACE(k.what);
        // A new scene for each case keeps the switches and moves of one action out of the next.
        Scene scene;
        GameObject* root = scene.CreateObject("root");
        GameObject* a = scene.CreateObject("a", root);
        GameObject* b = scene.CreateObject("b", a);
        GameObject* c = scene.CreateObject("c");
        k.act(*root, *a, *b, *c);
        EXPECT_EQ(a->activeInHierarchy(), k.a);
        EXPECT_EQ(b->activeInHierarchy(), k.b);
        EXPECT_EQ(c->activeInHierarchy(), k.c);
        // Whatever the flag says, it is what the chain of parents says.
        for (GameObject* o : {root, a, b, c}) {
            // Works the answer out anew from the own flags up to the root, as a check on the table
            // as well as on the flag.
            bool chain = true;
            for (GameObject* p = o; p; p = p->parent()) chain = chain && p->activeSelf();
            EXPECT_EQ(o->activeInHierarchy(), chain) << o->name;
        }
    }
}

TEST(LookupTest, CopiesAndTemplatesCarryTheHierarchyFlag) {
    Scene scene;
    auto proto = Scene::CreatePrototype("proto");
    GameObject* inner = Scene::CreatePrototypeChild(*proto, "inner");
    Scene::CreatePrototypeChild(*inner, "deep");
    inner->SetActive(false);
    // The flag reaches children in a prototype too, although no scene holds it.
    EXPECT_FALSE(inner->GetChild(0)->activeInHierarchy());

    GameObject* holder = scene.CreateObject("holder");
    holder->SetActive(false);
    GameObject* copy = scene.Instantiate(*proto, holder);
    EXPECT_FALSE(copy->activeInHierarchy()) << "made under an inactive object";
    // As a root the copy depends on its own flag alone, and that was on all along. Only the holder
    // kept it inactive.
    copy->transform().SetParent(nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(copy->FindChild("inner/deep")->activeInHierarchy()) << "its own inactive child holds";
    // The own flag of deep was never off, so switching inner on is enough.
    copy->FindChild("inner")->SetActive(true);
    EXPECT_TRUE(copy->FindChild("inner/deep")->activeInHierarchy());
}

// The make-up of the scene changes with what is made, destroyed, switched or moved to another
// parent, and with nothing else: readers keep what they read while it stays the same.
TEST(LookupTest, TheStructureVersionChangesWithTheMakeUpOnly) {
    struct Case {
        const char* what;
        void (*act)(Scene& scene, GameObject& a, GameObject& b);
        // Whether the action must alter the version. The amount is not checked, so an action may
        // raise it by more than one step.
        bool changes;
    } cases[] = {
        {"moved", [](Scene&, GameObject& a, GameObject&) { a.transform().SetPosition({1, 2, 3}); }, false},
        {"component switched off", [](Scene&, GameObject& a, GameObject&) { a.GetComponent<Lamp>()->SetEnabled(false); },
         false},
        {"renamed and tagged",
         [](Scene&, GameObject& a, GameObject&) {
             a.name = "other";
             a.layer = 3;
         },
         false},
        {"object made", [](Scene& s, GameObject&, GameObject&) { s.CreateObject("c"); }, true},
        {"component added", [](Scene&, GameObject& a, GameObject&) { a.AddComponent<Wheel>(); }, true},
        {"deactivated", [](Scene&, GameObject& a, GameObject&) { a.SetActive(false); }, true},
        {"re-parented", [](Scene&, GameObject& a, GameObject& b) { a.transform().SetParent(&b.transform()); }, true},
        {"destruction asked", [](Scene& s, GameObject& a, GameObject&) { s.Destroy(&a); }, true},
        {"component destruction asked", [](Scene& s, GameObject& a, GameObject&) { s.Destroy(a.GetComponent<Lamp>()); },
         true},
        {"destroyed at once", [](Scene& s, GameObject& a, GameObject&) { s.DestroyImmediate(&a); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        GameObject* a = scene.CreateObject("a");
        a->AddComponent<Lamp>();
        GameObject* b = scene.CreateObject("b");
        // A frame runs before the version is read, so that anything the first frame does for the
        // new objects is not counted against the action.
        scene.RunFrame(1.0f / 60);
        const uint64_t before = scene.structureVersion();
        c.act(scene, *a, *b);
        // No frame runs between the action and this check. For the two destruction requests it is
        // therefore the request itself that must change the version.
        EXPECT_EQ(scene.structureVersion() != before, c.changes);
    }
}

}  // namespace
}  // namespace mn
