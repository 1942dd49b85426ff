// Controller files: what is rejected and how, loading through the resource root, the cache.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/LookAtConstraint.h"
#include "platform/base/Log.h"
#include "platform/resources/Resources.h"
#include "tests/platform/animation/AnimationTestSupport.h"

namespace mn {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One rejected document. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct BadCase {
    const char* name;
    const char* document;
    const char* message;  // expected in the error, after the file name
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class AnimationControllerRejects : public ::testing::TestWithParam<BadCase> {};

// json::parse throws on malformed text, so each document must be valid JSON; the rejection then
// comes from the controller's own rules and not from the JSON syntax.
TEST_P(AnimationControllerRejects, NamingFileAndJsonPath) {
    const BadCase& c = GetParam();
    auto parsed = AnimatorController::Parse(json::parse(c.document), "Animators/Broken.json");
    ASSERT_FALSE(parsed) << "accepted";
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix: the error has to open with the file name.
    EXPECT_EQ(parsed.ErrorMessage().rfind("Animators/Broken.json: ", 0), 0u) << parsed.ErrorMessage();
    // A substring is enough here, so a row may give only part of the message, as the trigger
    // comparison row does by leaving out the path.
    EXPECT_NE(parsed.ErrorMessage().find(c.message), std::string::npos) << parsed.ErrorMessage();
}

// Each row pairs a small document with the JSON path and the reason expected in its error. Array
// positions in the paths count from 0, so conditions/1 is the second condition. The NoStates row
// also names a default state that cannot exist, yet expects the complaint about the states, so
// that check has to come first. The rows without a "layers" key describe a single layer directly,
// and their paths carry no layer prefix; the layered row expects /layers/1 for its second layer.
INSTANTIATE_TEST_SUITE_P(Animation, AnimationControllerRejects,
    ::testing::Values(
        BadCase{"UnknownStateInTransition",
                R"({"defaultState": "A", "states": {"A": {"transitions": [{"to": "B", "exitTime": 1}]}}})",
                "/states/A/transitions/0/to: unknown state 'B'"},
        BadCase{"UnknownStateInAnyStateTransition",
                R"({"parameters": {"T": "trigger"}, "defaultState": "A", "states": {"A": {}},
                    "anyStateTransitions": [{"to": "Nope", "conditions": [{"parameter": "T"}]}]})",
                "/anyStateTransitions/0/to: unknown state 'Nope'"},
        BadCase{"UnknownParameterInCondition",
                R"({"parameters": {"Run": "bool"}, "defaultState": "A", "states": {"A": {"transitions": [
                    {"to": "A", "conditions": [{"parameter": "Run", "equals": true}, {"parameter": "Rnu", "equals": true}]}]}}})",
                "/states/A/transitions/0/conditions/1/parameter: unknown parameter 'Rnu'"},
        BadCase{"MissingDefaultState", R"({"states": {"A": {}}})", "/defaultState: missing"},
        BadCase{"DefaultStateUnknown", R"({"defaultState": "B", "states": {"A": {}}})", "/defaultState: unknown state 'B'"},
        BadCase{"NoStates", R"({"defaultState": "A", "states": {}})", "/states: expected an object of one or more states"},
        BadCase{"BadParameterType", R"({"parameters": {"X": "double"}, "defaultState": "A", "states": {"A": {}}})",
                "/parameters/X: unknown parameter type 'double'"},
        BadCase{"DefaultOfWrongType",
                R"({"parameters": {"X": {"type": "bool", "default": 1}}, "defaultState": "A", "states": {"A": {}}})",
                "/parameters/X/default: expected true or false"},
        BadCase{"LengthNotANumber", R"({"defaultState": "A", "states": {"A": {"clip": {"length": "long"}}}})",
                "/states/A/clip/length: expected a number"},
        BadCase{"ZeroLength", R"({"defaultState": "A", "states": {"A": {"clip": {"length": 0}}}})",
                "/states/A/clip/length: must be more than 0"},
        BadCase{"FloatComparedAsBool",
                R"({"parameters": {"Speed": "float"}, "defaultState": "A", "states": {"A": {"transitions": [
                    {"to": "A", "conditions": [{"parameter": "Speed", "equals": true}]}]}}})",
                "/states/A/transitions/0/conditions/0/equals: float 'Speed' needs \"greater\" or \"less\""},
        BadCase{"TriggerWithComparison",
                R"({"parameters": {"Go": "trigger"}, "defaultState": "A", "states": {"A": {"transitions": [
                    {"to": "A", "conditions": [{"parameter": "Go", "equals": true}]}]}}})",
                "trigger 'Go' takes no comparison"},
        BadCase{"TransitionThatWouldFireEveryFrame",
                R"({"defaultState": "A", "states": {"A": {"transitions": [{"to": "A"}]}}})",
                "/states/A/transitions/0: a transition needs conditions or an exit time"},
        BadCase{"KeyFrameAfterTheEnd",
                R"({"defaultState": "A", "states": {"A": {"clip": {"length": 0.5, "events": [{"time": 0.6, "operation": "Hit"}]}}}})",
                "/states/A/clip/events/0/time: after the end of the clip"},
        BadCase{"KeyFrameWithoutOperation",
                R"({"defaultState": "A", "states": {"A": {"clip": {"events": [{"time": 0.1}]}}}})",
                "/states/A/clip/events/0/operation: expected the name of an operation"},
        BadCase{"CurveKeysOutOfOrder",
                R"({"defaultState": "A", "states": {"A": {"clip": {"curves": [{"path": "B", "property": "scale",
                    "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.2, "value": [2, 2, 2]}]}]}}}})",
                "/states/A/clip/curves/0/keys/1/time: keys must be in increasing time order"},
        BadCase{"CurveValueNotAVector",
                R"({"defaultState": "A", "states": {"A": {"clip": {"curves": [{"property": "position",
                    "keys": [{"time": 0, "value": [1, 2]}]}]}}}})",
                "/states/A/clip/curves/0/keys/0/value: expected [x, y, z]"},
        BadCase{"UnknownKey", R"({"defaultState": "A", "states": {"A": {"clip": {"looping": true}}}})",
                "/states/A/clip/looping: unknown key 'looping'"},
        BadCase{"ToSelfFlagOutsideAnyState",
                R"({"defaultState": "A", "states": {"A": {"transitions": [{"to": "A", "exitTime": 1, "canTransitionToSelf": true}]}}})",
                "/states/A/transitions/0/canTransitionToSelf: unknown key"},
        BadCase{"LayerWithUnknownState",
                R"({"layers": [{"defaultState": "A", "states": {"A": {}}},
                               {"defaultState": "A", "states": {"A": {"transitions": [{"to": "Z", "exitTime": 1}]}}}]})",
                "/layers/1/states/A/transitions/0/to: unknown state 'Z'"},
        BadCase{"NegativeSpeed", R"({"defaultState": "A", "states": {"A": {"speed": -1}}})",
                "/states/A/speed: must be at least 0"},
        BadCase{"NotAnObject", R"([1, 2])", "/: expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

/// A resource root in a temporary folder, filled by the test.
class AnimationResources : public ::testing::Test {
protected:
    // The process id and test name keep test processes that run side by side out of each other's
    // folders. The folder is removed first in case an earlier process with the same id left files
    // behind. The cache is cleared because several tests write a different or identical file to
    // the same path, and a controller kept from one of them would hide the new file.
    void SetUp() override {
        root = fs::temp_directory_path() / ("mn-animation-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root.string());
        AnimatorController::ClearCache();
    }
    // Puts back the normal asset root and drops the controllers loaded from the temporary folder,
    // so later tests in this process do not look in a folder that is gone.
    void TearDown() override {
        AnimatorController::ClearCache();
        Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
        fs::remove_all(root);
    }
    // Takes a resource path without its extension, the same form that Load takes. Parent folders
    // are made first because an ofstream does not create them. The stream is a temporary, so the
    // text is flushed and the file closed by the end of the statement, ready to be loaded. Writing
    // to the same path again replaces the old text, which the cache and repair tests depend on.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    fs::path root;
};

// Act has no transition out, so once "Go" has been used the animator stays there and its single
// Hit can be counted without a second pass.
const char* SIMPLE = R"({"parameters": {"Go": "trigger"}, "defaultState": "Idle", "states": {
    "Idle": {"clip": {"loop": true}, "transitions": [{"to": "Act", "conditions": [{"parameter": "Go"}]}]},
    "Act": {"clip": {"length": 0.5, "events": [{"time": 0.1, "operation": "Hit"}]}}}})";

TEST_F(AnimationResources, LoadsByPathOnceAndKeepsIt) {
    Write("Animators/Simple", SIMPLE);
    auto first = AnimatorController::Load("Animators/Simple");
    ASSERT_TRUE(first) << first.ErrorMessage();
    EXPECT_EQ(first.Value()->fileName, "Animators/Simple.json");
    // The result is an index, and "Go" is the only parameter, so it is 0.
    EXPECT_EQ(first.Value()->FindParameter("Go"), 0);

    Write("Animators/Simple", "{ broken");  // kept: the file is not read again
    auto second = AnimatorController::Load("Animators/Simple");
    ASSERT_TRUE(second);
    // Equal addresses show that both results share one controller object, not two equal copies.
    EXPECT_EQ(first.Value().get(), second.Value().get());
}

// A failed load must not be remembered. The same path fails first and then succeeds after the file
// is rewritten, with no ClearCache call in between.
TEST_F(AnimationResources, BrokenFileIsReportedAndLoadsOnceFixed) {
    Write("Animators/Later", R"({"defaultState": "Missing", "states": {"A": {}}})");
    auto bad = AnimatorController::Load("Animators/Later");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.ErrorMessage().find("Animators/Later.json: /defaultState: unknown state 'Missing'"), std::string::npos)
        << bad.ErrorMessage();
    auto missing = AnimatorController::Load("Animators/Nowhere");
    ASSERT_FALSE(missing);
    // Only the path is looked for, since this failure comes from a file that does not exist and so
    // has no JSON path to report.
    EXPECT_NE(missing.ErrorMessage().find("Nowhere"), std::string::npos) << missing.ErrorMessage();

    Write("Animators/Later", SIMPLE);
    EXPECT_TRUE(AnimatorController::Load("Animators/Later"));
}

TEST_F(AnimationResources, AnimatorLoadsItsControllerFieldAndSurvivesAMissingOne) {
    Write("Animators/Simple", SIMPLE);
    Scene scene;
    GameObject* good = scene.CreateObject("Good");
    auto* a = good->AddComponent<Animator>();
    a->controller = "Animators/Simple";
    auto* rec = good->AddComponent<test::AnimationRecorder>();

    GameObject* bad = scene.CreateObject("Bad");
    auto* b = bad->AddComponent<Animator>();
    b->controller = "Animators/DoesNotExist";

    // The capture starts before the animators are first used, so the failed load of the second one
    // falls inside the count.
    LogCapture log;
    // The triggers are set before any frame has run. The first must still take effect, and the
    // second must do no harm although its animator has no controller to hold it.
    a->SetTrigger("Go");
    b->SetTrigger("Go");
    // Thirty frames make half a second, well past the Hit at 0.1 s in Act. They also give a
    // repeated load error thirty chances to show up in the log.
    for (int i = 0; i < 30; ++i) scene.RunFrame(1.0f / 60);
    EXPECT_EQ(rec->Count("Hit"), 1);
    EXPECT_EQ(a->CurrentStateName(), "Act");
    // An animator without a controller reports an empty state name.
    EXPECT_EQ(b->CurrentStateName(), "");
    EXPECT_EQ(log.Count("DoesNotExist"), 1) << "reported once, not every frame: " << log.Text();
}

// Follows a prefab from its JSON text to a live copy: plain fields, a list of sources, and
// references to sibling objects given by name.
TEST_F(AnimationResources, TemplateSetsAnimatorAndLookAtConstraintFields) {
    Write("Animators/Simple", SIMPLE);
    Write("Prefabs/Watcher", R"({
        "name": "Rig",
        "children": [
          {"name": "Watcher", "components": [
            {"type": "Animator", "controller": "Animators/Simple", "speed": 2},
            {"type": "LookAtConstraint", "keepUpright": true,
             "sources": [{"transform": "Target", "weight": 0}, {"transform": "Other", "weight": 1}]}]},
          {"name": "Target", "position": [0, 0, 5]},
          {"name": "Other", "position": [5, 3, 0]}
        ]
    })");
    auto prefab = Resources::LoadTemplate("Prefabs/Watcher");
    ASSERT_TRUE(prefab) << prefab.ErrorMessage();
    Scene scene;
    GameObject* copy = scene.Instantiate(*prefab.Value());
    GameObject* watcher = copy->FindChild("Watcher");
    ASSERT_NE(watcher, nullptr);
    auto* animator = watcher->GetComponent<Animator>();
    auto* look = watcher->GetComponent<LookAtConstraint>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(animator->controller, "Animators/Simple");
    EXPECT_EQ(animator->speed, 2);
    // No frame has run yet, so the parameter can be found only if the controller is loaded by the
    // time it is asked for.
    EXPECT_TRUE(animator->HasParameter("Go"));
    ASSERT_EQ(look->sourceCount(), 2);
    // The reference must point at the copy's own "Other", because one that still pointed into the
    // template would follow an object outside this scene.
    EXPECT_EQ(look->GetSource(1).transform.Get(), &copy->FindChild("Other")->transform()) << "moved onto the copy";

    // The first source weighs nothing: the second is aimed at, level because of keepUpright.
    scene.RunFrame(1.0f / 60);
    // "Other" lies at (5, 3, 0) from the watcher. Dropping the height leaves (5, 0, 0), which is
    // exactly the right vector, so the dot product is 1. Aiming without keepUpright would give 5 /
    // sqrt(34), about 0.86, and aiming at "Target" would give 0.
    const Vector3 f = watcher->transform().forward();
    EXPECT_NEAR(Vector3::Dot(f, Vector3::Right()), 1, 1e-4f) << f.x << " " << f.y << " " << f.z;
}

}  // namespace
}  // namespace mn
