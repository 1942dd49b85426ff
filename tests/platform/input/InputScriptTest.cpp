/*
 * Covers input scripts from JSON text to widget events. Parsing turns entries such as clicks and
 * drags into a list of low-level events sorted by frame, or fails with a message that names the
 * file and the JSON path. Playing feeds those events to the input system as frames run, and widget
 * paths are looked up only then. The play tests log button and pan callbacks with their frame
 * index, and a recording made during play is written as JSON and replayed to show the same result.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/input/Keyboard.h"
#include "tests/platform/input/InputTestScene.h"

namespace mn {
namespace {

using test::MakeButton;
using test::MakeCanvas;

// The fixed file name is what the expected error messages start with.
Result<InputScript> ParseText(const std::string& text) { return InputScript::ParseText(text, "play.json"); }

TEST(InputScriptParse, BadFilesAreRejectedWithTheFileAndPath) {
    // Pairs of script text and the start of its error. The number in a path is the entry's index
    // in the list, from 0. In the last case a touch uses id 2147483645, which leaves two larger
    // values in a signed 32-bit int: the first two clicks are accepted and the third, entry 3,
    // finds no id.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 1})", "play.json: /: expected a list"},
        {R"([{"frame": 1, "jump": "A"}])", "play.json: /0/jump: unknown key 'jump'"},
        {R"([{"frame": -3, "key": "V"}])", "play.json: /0/frame: frame -3 is negative"},
        {R"([{"frame": 1.5, "key": "V"}])", "play.json: /0/frame:"},
        {R"([{"key": "V"}])", "play.json: /0: missing \"frame\""},
        {R"([{"frame": 1}])", "play.json: /0: no action"},
        {R"([{"frame": 1, "key": "V", "click": "A"}])", "play.json: /0: one action per entry"},
        {R"([{"frame": 1, "key": "VB"}])", "play.json: /0/key:"},
        {R"([{"frame": 1, "click": 4}])", "play.json: /0/click:"},
        {R"([{"frame": 0, "key": "V"}, {"frame": 1, "drag": {"from": [1, 2], "to": [3]}}])", "play.json: /1/drag/to:"},
        {R"([{"frame": 1, "drag": {"from": [1, 2], "to": [3, 4], "frames": 0}}])", "play.json: /0/drag/frames:"},
        {R"([{"frame": 1, "drag": {"from": [1, 2], "to": [3, 4], "frames": 1000000000}}])", "play.json: /0/drag/frames:"},
        {R"([{"frame": 1, "drag": {"from": [1, 2], "to": [3, 4], "speed": 2}}])", "play.json: /0/drag/speed: unknown key"},
        {R"([{"frame": 1, "drag": {"to": [3, 4]}}])", "play.json: /0/drag: missing \"from\""},
        {R"([{"frame": 5, "down": "A"}, {"frame": 2, "up": "A"}])", "play.json: /1/up: 'up' of \"A\" at frame 2"},
        {R"([{"frame": 1, "touch": {"id": 1, "phase": "hover", "position": [0, 0]}}])", "play.json: /0/touch/phase:"},
        {R"([{"frame": 1, "touch": {"id": -1, "phase": "began", "position": [0, 0]}}])", "play.json: /0/touch/id:"},
        {R"([{"frame": 1, "comment": 3, "key": "V"}])", "play.json: /0/comment:"},
        {R"([{"frame": 1, "key": "V"})", "play.json: not valid JSON"},
        {R"([{"frame": 1, "drag": {"from": [3E333, 2], "to": [3, 4]}}])", "play.json: not valid JSON"},
        {R"([{"frame": 18446744073709551615, "drag": {"from": [1, 2], "to": [3, 4]}}])", "play.json: /0/frame: frame"},
        {R"([{"frame": 1, "touch": {"id": 2147483645, "phase": "began", "position": [0, 0]}},
             {"frame": 2, "click": "A"}, {"frame": 3, "click": "A"}, {"frame": 4, "click": "A"}])",
         "play.json: /3: no finger id is left"},
    };
    for (auto [text, message] : cases) {
        SCOPED_TRACE(text);
        auto r = ParseText(text);
        ASSERT_FALSE(r);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Cases that end in a colon fix the file and path but leave the rest of the wording
        // free.
        EXPECT_EQ(r.ErrorMessage().rfind(message, 0), 0u) << r.ErrorMessage();
    }
    EXPECT_TRUE(ParseText("[]"));
}

TEST(InputScriptParse, DragsAndClicksExpandIntoTimedTouches) {
    // The click is listed first but plays last, because events are sorted by frame. It becomes a
    // press at 10 and a release at 11. The drag begins at frame 2, moves at 3, 4 and 5, and lifts
    // at 5 as well.
    auto r = ParseText(R"([
        {"frame": 10, "click": "Canvas/Play", "comment": "start"},
        {"frame": 2, "drag": {"from": [0, 0], "to": [30, 60], "frames": 3}}])");
    ASSERT_TRUE(r) << r.ErrorMessage();
    std::string got;
    for (const ScriptEvent& e : r->events()) {
        got += std::to_string(e.frame);
        // The + 1 steps over the leading 't', so phase value 0 gives 'b', 1 gives 'm', 2 gives 'e'
        // and 3 gives 'c'.
        if (e.kind == ScriptEvent::Kind::Touch) got += "tbmec"[int(e.touch.phase) + 1];
        if (e.kind == ScriptEvent::Kind::Press) got += "P";
        if (e.kind == ScriptEvent::Kind::Release) got += "R";
        got += " ";
    }
    EXPECT_EQ(got, "2b 3m 4m 5m 5e 10P 11R ") << "in frame order; the drag lifts with its last move";
    // Event 0 is the touch down, so event 1 is the first of three moves: a third of the way to y =
    // 60.
    EXPECT_FLOAT_EQ(r->events()[1].touch.position.y, 20) << "moves are spread evenly";
}

// Forty hour-long drags fit in 3 KB: the file as a whole is bounded, not only each drag.
TEST(InputScriptParse, ManyLongDragsAreRefusedBeforeTheyFillMemory) {
    // A single drag of 216000 frames is accepted at the end of this test, so the refusal here is
    // about the sum: 40 x 216000 = 8,640,000 moves.
    std::string text = "[";
    for (int i = 0; i < 40; ++i)
        text += std::string(i ? "," : "") + R"({"frame": 1, "drag": {"from": [1, 2], "to": [3, 4], "frames": 216000}})";
    text += "]";
    auto r = ParseText(text);
    ASSERT_FALSE(r);
    // A search instead of a prefix test, because which entry crosses the limit is not fixed here.
    EXPECT_NE(r.ErrorMessage().find("/frames: the file's drags expand into more than"), std::string::npos)
        << r.ErrorMessage();
    EXPECT_TRUE(ParseText(R"([{"frame": 1, "drag": {"from": [1, 2], "to": [3, 4], "frames": 216000}}])"));
}

/// A home screen with a play button on a 540 x 1170 screen; `events` lists what the button
/// raised with the frame index ("d3 u4 c4 ").
struct MenuScene {
    // Declared first because input is bound to a service that lives in this scene.
    Scene scene;
    InputSystem& input = scene.Service<InputSystem>();
    Button* play = nullptr;
    test::PanLog pan;
    std::string events;

    // The listeners capture this, so a MenuScene must stay at the address where it was built.
    MenuScene() {
        input.SetScreenSize(540, 1170);
        pan.Watch(input.pan());
        GameObject* canvas = MakeCanvas(scene, "Canvas");
        play = MakeButton(scene, scene.CreateObject("MenuHome", canvas), "Play", {621, 1000}, {400, 200});
        play->OnPointerDown.AddListener([this] { Note("d"); });
        play->OnPointerUp.AddListener([this] { Note("u"); });
        play->onClick.AddListener([this] { Note("c"); });
    }
    // Called from inside a running frame, so the number is the index of the frame that delivered
    // the event.
    void Note(const char* what) { events += what + std::to_string(input.frameIndex()) + " "; }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(1.0f / 60);
    }
};

TEST(InputScriptPlay, ClickArrivesAtItsFrame) {
    for (bool byCaller : {false, true}) {
        SCOPED_TRACE(byCaller ? "fed by the caller before each frame" : "played by the input system");
        MenuScene m;
        auto script = ParseText(R"([{"frame": 3, "click": "Canvas/MenuHome/Play"}])");
        ASSERT_TRUE(script) << script.ErrorMessage();
        if (!byCaller) m.input.PlayScript(script.Value());
        for (int i = 0; i < 6; ++i) {
            // Feeding comes before the frame: with frameCount at 3 the press is queued, and the
            // frame run next is the one with index 3. Feeding after m.Frame() would shift the
            // events by one.
            if (byCaller) script->Feed(m.input, m.scene.frameCount());
            m.Frame();
        }
        EXPECT_EQ(m.events, "d3 u4 c4 ");
    }
}

TEST(InputScriptPlay, HoldsAButtonWhileAnotherFingerDrags) {
    MenuScene m;
    // The button is held from frame 1 to 8 and the drag runs from 2 to 6, so the pan starts and
    // ends while the other finger is down. Four moves give the four 'm', and the lift at the same
    // place adds none.
    auto script = ParseText(R"([
        {"frame": 1, "down": "Canvas/MenuHome/Play"},
        {"frame": 2, "drag": {"from": [100, 100], "to": [200, 400], "frames": 4}},
        {"frame": 8, "up": "Canvas/MenuHome/Play"}])");
    ASSERT_TRUE(script) << script.ErrorMessage();
    m.input.PlayScript(std::move(script.Value()));
    m.Frame(10);
    EXPECT_EQ(m.events, "d1 u8 c8 ");
    EXPECT_EQ(m.pan.order, "bmmmme");
    EXPECT_FLOAT_EQ(m.pan.Sum().x, 100);
    EXPECT_FLOAT_EQ(m.pan.Sum().y, 300);
    EXPECT_TRUE(m.input.script()->finished());
}

TEST(InputScriptPlay, MissingWidgetsAreSkippedWithAWarning) {
    MenuScene m;
    // Parsing succeeds although the first widget does not exist, since the parser has no scene to
    // look in. At play time both halves of that click are skipped, which is why no pointer is left
    // down at the end.
    auto script = InputScript::ParseText(R"([
        {"frame": 0, "click": "Canvas/MenuHome/Nothing"},
        {"frame": 1, "click": "Canvas/MenuHome/Play"}])", "menu.json");
    ASSERT_TRUE(script);
    LogCapture log;
    m.input.PlayScript(std::move(script.Value()));
    m.Frame(4);
    EXPECT_TRUE(log.Contains("menu.json: /0: frame 0: no active widget \"Canvas/MenuHome/Nothing\"")) << log.Text();
    EXPECT_EQ(m.events, "d1 u2 c2 ") << "the rest of the file still plays";
    EXPECT_EQ(m.input.ui().pointerCount(), 0u);
}

TEST(InputScriptParse, KeysByNameAndTheirRecordingReadBack) {
    auto script = ParseText(R"([{"frame": 0, "key": "space"}, {"frame": 1, "keyDown": "UP"}, {"frame": 2, "keyUp": "Up"},
                                {"frame": 3, "key": "w"}])");
    ASSERT_TRUE(script) << script.ErrorMessage();
    std::string keys;
    // A "key" entry yields a press and a release, so its name appears twice; "keyDown" and "keyUp"
    // yield one event apiece. Names are matched in any case and read back in capitals.
    for (const ScriptEvent& e : script->events()) keys += Keyboard::KeyName(e.key) + " ";
    EXPECT_EQ(keys, "SPACE SPACE UP UP W W ");
    auto again = ParseText(InputScript::ToJson(script->events()).dump());
    ASSERT_TRUE(again) << again.ErrorMessage();
    ASSERT_EQ(again->events().size(), script->events().size());
    for (size_t i = 0; i < script->events().size(); ++i) EXPECT_EQ(again->events()[i].key, script->events()[i].key);
    EXPECT_FALSE(ParseText(R"([{"frame": 1, "key": "UPP"}])"));
}

TEST(InputScriptPlay, RecordingReplaysTheSamePlay) {
    const char* text = R"([
        {"frame": 0, "key": "V"},
        {"frame": 1, "drag": {"from": [100, 100], "to": [133.3, 401.7], "frames": 3}},
        {"frame": 2, "click": "Canvas/MenuHome/Play"}])";
    std::string file;
    std::string firstEvents, firstPan;
    Vector2 firstSum;
    {
        MenuScene m;
        // Recording starts before the script plays, so the events of frame 0 are captured too.
        m.input.StartRecording();
        m.input.PlayScript(ParseText(text).Value());
        m.Frame(8);
        firstEvents = m.events;
        firstPan = m.pan.order;
        firstSum = m.pan.Sum();
        // Only this string and the logged results leave the block. The first scene is gone before
        // the replay starts, so nothing but the file can carry the play over.
        file = InputScript::ToJson(m.input.recorded()).dump();
    }
    ASSERT_EQ(firstEvents, "d2 u3 c3 ");

    // The recording is a file of raw touches and keys that plays back the same way.
    auto replay = ParseText(file);
    ASSERT_TRUE(replay) << replay.ErrorMessage() << "\n" << file;
    MenuScene m;
    bool sawV = false;
    m.input.PlayScript(std::move(replay.Value()));
    for (int i = 0; i < 8; ++i) {
        m.Frame();
        // KeyDown holds only for the frame of the press, so it has to be polled after each frame
        // rather than once at the end.
        sawV = sawV || m.input.KeyDown('V');
    }
    EXPECT_EQ(m.events, firstEvents);
    EXPECT_EQ(m.pan.order, firstPan);
    // Compared without tolerance: 133.3 and 401.7 have no exact binary form, so digits lost in the
    // JSON would show up here.
    EXPECT_EQ(m.pan.Sum().x, firstSum.x) << "positions are written exactly";
    EXPECT_EQ(m.pan.Sum().y, firstSum.y);
    EXPECT_TRUE(sawV);
}

}  // namespace
}  // namespace mn
