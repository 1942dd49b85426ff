/*
 * Checks how JSON files under a resource root become object templates, and how faulty files come
 * back as errors. The fixture points the static Resources root at a fresh temporary folder, and a
 * test writes its files there before it loads them by path without the extension. A loaded
 * template stays outside the scene, and Instantiate puts a copy of it there. Good templates are
 * therefore judged by their copy, and bad ones by their message and by a scene that still has no
 * roots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "tests/support/Recorder.h"

namespace mn {
namespace {

namespace fs = std::filesystem;
using test::Recorder;

/// A resource root in a temporary folder, filled by the test.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test runs that overlap in time out of
        // each other's folders.
        root = fs::temp_directory_path() / ("mn-templates-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut off may have left a folder of the same
        // name. Its files must not leak into this test.
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // The path comes without its extension: "Prefabs/Thing" creates the folder Prefabs and writes
    // Thing.json in it. A file of the same name is replaced. The temporary stream closes at the
    // end of its statement, so the text is on disk before the next load.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    fs::path root;
    Scene scene;
};

TEST_F(TemplateTest, NestedInstancesWithOverridesAndReferences) {
    // The peer "." means the object that carries the component, which gives the nested template a
    // reference of its own to check after copying.
    Write("Prefabs/Thing", R"({
        "components": [{"type": "Recorder", "label": "thing", "peer": "."}],
        "children": [{"name": "Child", "components": [{"type": "Recorder", "label": "child"}]}]
    })");
    // An override key is an object path followed by a component type. "Child/Recorder" reaches the
    // child of the instance, and a bare "Recorder" reaches the instance itself.
    Write("Level", R"({
        "components": [{"type": "Recorder", "peer": "Inst/Child", "other": {"template": "Prefabs/Thing"}}],
        "children": [{"template": "Prefabs/Thing", "name": "Inst", "position": [1, 0, 0],
                      "overrides": {"Child/Recorder": {"counter": 3}, "Recorder": {"speed": 2.5}}}]
    })");
    auto level = Resources::LoadTemplate("Level");
    ASSERT_TRUE(level) << level.ErrorMessage();
    auto thing = Resources::LoadTemplate("Prefabs/Thing");
    ASSERT_TRUE(thing);

    GameObject* copy = scene.Instantiate(*level.Value());
    auto* top = copy->GetComponent<Recorder>();
    GameObject* inst = copy->FindChild("Inst");
    ASSERT_NE(inst, nullptr);
    auto* instRecorder = inst->GetComponent<Recorder>();
    auto* child = copy->FindChild("Inst/Child")->GetComponent<Recorder>();

    EXPECT_EQ(top->peer.Get(), child) << "paths resolve inside the copy";
    EXPECT_EQ(instRecorder->peer.Get(), instRecorder) << "the nested template's own reference follows it";
    // The template loaded on its own and the one reached through the reference are the same
    // object, not two equal ones.
    EXPECT_EQ(top->other.Get(), thing.Value()) << "template references name the template";
    EXPECT_EQ(child->counter, 3);
    EXPECT_FLOAT_EQ(instRecorder->speed, 2.5f);
    // An override replaces the fields it names and no others: speed was changed on this component,
    // while the label still comes from the template.
    EXPECT_EQ(instRecorder->label, "thing");
    EXPECT_EQ(inst->transform().localPosition(), Vector3(1, 0, 0));
    // The template itself stays out of the scene and is never called.
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(TemplateTest, BrokenTemplatesNameTheFileAndPathAndLeaveNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Expected texts are parts of the message. The path in them counts array entries from zero, so
    // "/components/0/counter" is the field counter of the first component.
    const Case cases[] = {
        {"BadJson", R"({"components": [})", "bad JSON"},
        {"UnknownType", R"({"components": [{"type": "Nope"}]})", "/components/0/type: unknown component type 'Nope'"},
        {"UnknownField", R"({"components": [{"type": "Recorder", "nope": 1}]})", "/components/0/nope: Recorder has no field"},
        {"WrongType", R"({"components": [{"type": "Recorder", "counter": "x"}]})", "/components/0/counter: expected an integer"},
        {"Dangling", R"({"children": [{"name": "A", "components": [{"type": "Recorder", "peer": "Missing"}]}]})",
         "/children/0/components/0/peer: no object at 'Missing'"},
        {"UnknownKey", R"({"chidlren": []})", "/chidlren: unknown key"},
        {"MissingInstance", R"({"children": [{"template": "Nowhere"}]})", "/children/0: template 'Nowhere' not found"},
        {"CycleA", R"({"children": [{"template": "CycleB"}]})", "cycle of template instances: CycleA -> CycleB -> CycleA"},
    };
    // Written ahead of the loop, which writes just the file of its own case. Without it CycleA
    // would fail for a missing template before the cycle could close.
    Write("CycleB", R"({"children": [{"template": "CycleA"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        auto r = Resources::LoadTemplate(c.name);
        // The message is read only after the load is known to have failed. A case that loads after
        // all ends the whole test here, and later cases do not run.
        ASSERT_FALSE(r);
        EXPECT_NE(r.ErrorMessage().find(std::string(c.name) + ".json"), std::string::npos) << r.ErrorMessage();
        EXPECT_NE(r.ErrorMessage().find(c.expected), std::string::npos) << r.ErrorMessage();
        EXPECT_TRUE(scene.roots().empty());
        // Nothing half-built was kept: loading again fails the same way.
        EXPECT_FALSE(Resources::LoadTemplate(c.name));
    }
}

TEST_F(TemplateTest, ResourcePathsStayBelowTheRoot) {
    // An empty string is the refusal. In "Maps/../../x" the first step up cancels Maps and the
    // second would leave the root, so a path is judged by where it ends up and not by how it
    // begins.
    EXPECT_EQ(Resources::FullPath("../secret", ".json"), "");
    EXPECT_EQ(Resources::FullPath("/etc/passwd", ""), "");
    EXPECT_EQ(Resources::FullPath("Maps/../../x", ".json"), "");
    // No such file was written here: building a path does not require the file to exist.
    EXPECT_EQ(Resources::FullPath("Maps/Map0", ".json"), root.string() + "/Maps/Map0.json");
    EXPECT_FALSE(Resources::LoadJson("../etc"));
}


// Files a modder can write that once stopped the game: each must come back as an error naming
// the file.
TEST_F(TemplateTest, HostileFilesAreErrorsNotCrashes) {
    // Each round opens an array and an object, so the text nests 1 + 2 * 8000 + 1 = 16002 levels,
    // far beyond the limit of 512 that the message names.
    std::string deepJson = "{\"children\": ";
    for (int i = 0; i < 8000; ++i) deepJson += "[{\"children\": ";
    deepJson += "[]";
    for (int i = 0; i < 8000; ++i) deepJson += "}]";
    deepJson += "}";
    // Each wrap adds an object and an array, so 150 wraps nest 301 JSON levels. That stays under
    // 512 and passes the parser, so the limit of 100 nested objects is the one that is hit.
    std::string deepObjects = "{}";
    for (int i = 0; i < 150; ++i) deepObjects = "{\"children\": [" + deepObjects + "]}";
    // Seven small files, each instancing the one before ten times: a million objects.
    std::string bomb = "{}";
    Write("Bomb0", "{}");
    // A file holds its own object plus ten copies of the previous one: 1, 11, 111, 1111 and so on,
    // up to 11111111 for Bomb7. The text of each file stays short, so only a bound on built
    // objects can stop it.
    for (int i = 1; i <= 7; ++i) {
        std::string list;
        for (int k = 0; k < 10; ++k) list += std::string(k ? ", " : "") + "{\"template\": \"Bomb" + std::to_string(i - 1) + "\"}";
        Write("Bomb" + std::to_string(i), "{\"children\": [" + list + "]}");
    }
    // A reads B as its base; B refers to A before A has a root.
    Write("LoopB", R"({"components": [{"type": "Recorder", "other": {"template": "LoopA"}}]})");

    struct Case {
        std::string name, text, expected;
    };
    // 1e400 does not even fit a double and fails as JSON, while 1e300 is a valid double that is
    // too large for a float. The deep object text is used under two names to check two parts of
    // its message, the path and the limit.
    const Case cases[] = {
        {"HugeNumber", R"({"position": [1e400, 0, 0]})", "bad JSON"},
        {"HugeInteger", R"({"components": [{"type": "Recorder", "counter": 99999999999}]})",
         "/components/0/counter: integer 99999999999 is out of range"},
        {"FloatOverflow", R"({"position": [1e300, 0, 0]})", "/position: number 1e+300 is out of range"},
        {"LoopA", R"({"template": "LoopB"})", "cycle of template instances"},
        {"DeepJson", deepJson, "nested deeper than 512 levels"},
        {"DeepObjects", deepObjects, "/children/0/children/0/children/0"},
        {"DeepObjectsLimit", deepObjects, "objects nested deeper than 100 levels"},
        {"Bomb7", "", "template 'Bomb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text marks a file that was written above. Writing it here would replace Bomb7
        // with an empty file and test the JSON error instead.
        if (!c.text.empty()) Write(c.name, c.text);
        auto r = Resources::LoadTemplate(c.name);
        ASSERT_FALSE(r);
        EXPECT_NE(r.ErrorMessage().find(".json"), std::string::npos) << r.ErrorMessage();
        // The path of a deeply nested object makes the message very long, so only its beginning is
        // printed.
        EXPECT_NE(r.ErrorMessage().find(c.expected), std::string::npos) << r.ErrorMessage().substr(0, 400);
        EXPECT_TRUE(scene.roots().empty());
    }
    // A template within the bounds still loads, with every object.
    auto small = Resources::LoadTemplate("Bomb3");
    ASSERT_TRUE(small) << small.ErrorMessage();
    // Bomb3 has 1 + 10 + 100 + 1000 = 1111 objects, counted by their transforms, since each object
    // has one.
    EXPECT_EQ(scene.Instantiate(*small.Value())->GetComponentsInChildren<Transform>(true).size(), 1111u);
}

}  // namespace
}  // namespace mn
