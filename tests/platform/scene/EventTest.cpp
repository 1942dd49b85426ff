/*
 * Checks the order and lifetime rules of events. Listeners are added to an event, the event is
 * raised with Invoke, and what they recorded shows who was called and when. Listeners may be
 * members of scene components or plain callables, and a scene event also carries calls stored as
 * data.
 */
#include <gtest/gtest.h>

#include "platform/scene/Event.h"
#include "platform/scene/Scene.h"
#include "tests/support/Recorder.h"

namespace mn {
namespace {

using test::Recorder;

struct Listener : Behaviour {
    std::vector<int> seen;
    void OnValue(int v) { seen.push_back(v); }
};

TEST(EventTest, MemberListenersCompareEqualAndDestroyedOwnersAreSkipped) {
    Scene scene;
    Event<int> e;
    auto* a = scene.CreateObject("a")->AddComponent<Listener>();
    auto* b = scene.CreateObject("b")->AddComponent<Listener>();
    e.AddListener(a, &Listener::OnValue);
    e.AddListener(a, &Listener::OnValue);  // twice: called twice
    e.AddListener(b, &Listener::OnValue);
    e.Invoke(1);
    // Takes away one of the two equal registrations, so a is called twice for 1 and once for 2.
    e.RemoveListener(a, &Listener::OnValue);
    e.Invoke(2);
    EXPECT_EQ(a->seen, (std::vector<int>{1, 1, 2}));

    scene.DestroyImmediate(&b->gameObject());
    e.Invoke(3);  // must not touch the destroyed listener
    // Of three registrations one was removed by hand and one belonged to the destroyed object.
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(EventTest, RaisingWorksOnASnapshot) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared before the first listener because that listener captures it by reference. It gets
    // its real value below, before the first raise.
    ListenerId second = 0;
    e.AddListener([&] {
        calls.push_back("first");
        e.RemoveListener(second);               // removed during the raise: still called this time
        e.AddListener([&] { calls.push_back("late"); });  // added during the raise: next time
    });
    second = e.AddListener([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // This raise asks again to remove an id that is already gone, which must do no harm, and adds
    // another "late" that would be called in the third raise.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, PersistentCallsRunBeforeRuntimeListeners) {
    Scene scene;
    auto* target = scene.CreateObject("target")->AddComponent<Recorder>();
    SceneEvent<> e;
    // The call is plain data: the component type and the operation are given by name and looked up
    // on the target object.
    PersistentCall call;
    call.target = &target->gameObject();
    call.type = "Recorder";
    call.operation = "Add";
    call.argument = 5;
    e.persistentCalls.push_back(call);
    int seenCounter = -1;
    // The listener copies the counter at the moment it runs. Had it run before the stored call, it
    // would have missed the added 5.
    e.AddListener([&] { seenCounter = target->counter; });
    e.Invoke();
    EXPECT_EQ(seenCounter, 5);
}

}  // namespace
}  // namespace mn
