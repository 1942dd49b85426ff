/*
 * Each hook appends "label:hook" to one list shared by the whole process, so the order of calls
 * across several components reads back as a single sequence.
 */
#pragma once
// A component that records the hooks it receives, for tests of the runtime.
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn::test {

// Entries stay until a caller clears the returned reference, so they carry over from one test to
// the next.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Behaviour {
public:
    std::string label = "r";
    int counter = 0;
    float speed = 1;
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<Ref<Recorder>> peers;

    void OnCreate() override { Log("create"); }
    void OnEnabled() override { Log("enable"); }
    void OnDisabled() override { Log("disable"); }
    void OnFirstFrame() override { Log("first"); }
    void OnUpdate() override { Log("update"); }
    void OnDestroyed() override { Log("destroy"); }
    void Count() { ++counter; }
    void Add(int n) { counter += n; }

private:
    // With the default label, OnCreate adds "r:create".
    void Log(const char* what) { Journal().push_back(label + ":" + what); }
};

}  // namespace mn::test
