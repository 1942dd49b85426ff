/*
 * Turns a JSON list of timed inputs into a flat list of events in frame order, then plays it into
 * the input system. Parse checks every entry, expands drags, clicks and keys into single events,
 * sorts them and pairs widget lifts with presses through a shared finger id. Feed walks the list
 * once with a cursor and looks widgets up only when their event is due, so a script can name
 * widgets that do not exist yet when it is loaded. ToJson writes events back in the form Parse
 * reads.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace mn {

namespace {

using json = nlohmann::json;

/// Ids of script fingers start here: far from the mouse (0) and the small ids of real fingers.
constexpr int FIRST_SCRIPT_POINTER = 1000;
/// A drag expands into one event per frame; longer than an hour at 60 frames a second is a typo.
constexpr long long MAX_DRAG_FRAMES = 216000;
/// What one file may expand into: a few hours of drags, about a hundred megabytes.
constexpr size_t MAX_EVENTS = 1000000;
/// Frames later than this (over five hundred years at 60 a second) are typos too; it keeps
/// `frame + drag frames` far from wrapping round.
constexpr uint64_t MAX_FRAME = 1000000000000ull;

// Checks single JSON values for Parse and words the errors. It keeps only the file name; the JSON
// path comes in with each call, so that a message can point at the exact value.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    Error Fail(const std::string& path, const std::string& what) const {
        return Error{_file + ": " + (path.empty() ? "/" : path) + ": " + what};
    }

    Result<Vector2> Point(const json& j, const std::string& path) const {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return Fail(path, "expected [x, y] of numbers");
        return Vector2{j[0].get<float>(), j[1].get<float>()};
    }

    Result<std::string> Path(const json& j, const std::string& path) const {
        if (!j.is_string() || j.get<std::string>().empty())
            return Fail(path, "expected the object path of a widget, like \"Canvas/MenuHome/Play\"");
        return j.get<std::string>();
    }

    // 0 stands for no key, so a value that is not a string and an unknown name end in the same
    // error.
    Result<char> Key(const json& j, const std::string& path) const {
        const char key = j.is_string() ? Keyboard::KeyFromName(j.get<std::string>()) : 0;
        if (key == 0)
            return Fail(path, "expected a key of one character, like \"V\", or one of UP, DOWN, LEFT, RIGHT, SPACE");
        return key;
    }

    /// Rejects keys of `j` that are not in `known`.
    Result<void> OnlyKeys(const json& j, const std::string& path, std::initializer_list<const char*> known) const {
        // The iterator's key() works for objects only, so callers check is_object() before they
        // come here.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
                return Fail(path + "/" + it.key(), "unknown key '" + it.key() + "' (expected " + list + ")");
            }
        }
        return {};
    }

private:
    std::string _file;
};

// The words must stay the same as those Parse accepts for "phase", or recorded touches would not
// read back.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "began";
}

// The finger goes into `touch.id`; `pointerId` stays 0, since it serves widget presses and lifts
// only.
ScriptEvent TouchAt(uint64_t frame, int id, TouchPhase phase, Vector2 pos, const std::string& source) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::Kind::Touch;
    e.touch = {id, phase, pos};
    e.source = source;
    return e;
}

// An `id` of 0 means that no finger is chosen yet; Parse fills it in after sorting.
ScriptEvent WidgetEvent(uint64_t frame, ScriptEvent::Kind kind, const std::string& path, int id,
                        const std::string& source) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.path = path;
    e.pointerId = id;
    e.source = source;
    return e;
}

ScriptEvent KeyEvent(uint64_t frame, ScriptEvent::Kind kind, char key, const std::string& source) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.key = key;
    e.source = source;
    return e;
}

}  // namespace

// Works in three passes: find the highest finger id the file uses, check and expand the entries,
// then sort and give fingers to the widget presses. The first error ends it, so a caller gets
// either a complete script or none.
Result<InputScript> InputScript::Parse(const json& root, const std::string& fileName) {
    Reader r(fileName);
    if (!root.is_array()) return r.Fail("", "expected a list of timed input events");

    static constexpr const char* ACTIONS[] = {"drag", "down", "up", "click", "key", "keyDown", "keyUp", "touch"};
    std::vector<ScriptEvent> events;
    // Script fingers take ids above every finger the file names itself.
    int64_t nextPointer = FIRST_SCRIPT_POINTER;
    // This pass skips malformed entries without a word, because the main loop below reports them
    // with their path.
    for (const json& entry : root) {
        if (!entry.is_object() || !entry.contains("touch") || !entry["touch"].is_object()) continue;
        const json& id = entry["touch"].value("id", json());
        // A touch with id 1500 moves the first script finger to 1501. The largest id accepted is
        // INT32_MAX - 2, which leaves two ids above it for script fingers. Larger ids are passed
        // over here and rejected in the main loop.
        if (id.is_number_integer() && id.get<long long>() >= nextPointer && id.get<long long>() < INT32_MAX - 1)
            nextPointer = id.get<int64_t>() + 1;
    }
    // The finger of the next drag, click or press; `at` names the entry for the error.
    auto takeFinger = [&](const std::string& at) -> Result<int> {
        // The counter has 64 bits, so it can stand one past INT32_MAX to mean used up, without
        // overflowing. The cast below then always fits an int.
        if (nextPointer > INT32_MAX)
            return r.Fail(at, "no finger id is left above the ids the file's touches use; use smaller touch ids");
        return static_cast<int>(nextPointer++);
    };
    for (size_t i = 0; i < root.size(); ++i) {
        const std::string at = "/" + std::to_string(i);
        const json& entry = root[i];
        if (!entry.is_object()) return r.Fail(at, "expected an object {\"frame\": N, ...}");
        if (auto ok = r.OnlyKeys(entry, at, {"frame", "comment", "drag", "down", "up", "click", "key",
                                             "keyDown", "keyUp", "touch"});
            !ok)
            return ok.GetError();
        if (!entry.contains("frame")) return r.Fail(at, "missing \"frame\"");
        const json& jf = entry["frame"];
        if (!jf.is_number_integer()) return r.Fail(at + "/frame", "expected a whole number of frames");
        // An unsigned value is never negative, but a huge one could turn negative when read as
        // long long. Skipping the test for it lets the MAX_FRAME check below give the fitting
        // message.
        if (jf.is_number_unsigned() ? false : jf.get<long long>() < 0)
            return r.Fail(at + "/frame", "frame " + jf.dump() + " is negative");
        const uint64_t frame = jf.get<uint64_t>();
        if (frame > MAX_FRAME)
            return r.Fail(at + "/frame", "frame " + jf.dump() + " is beyond " + std::to_string(MAX_FRAME));
        if (events.size() >= MAX_EVENTS)
            return r.Fail(at, "the file holds more than " + std::to_string(MAX_EVENTS) + " input events");
        if (entry.contains("comment") && !entry["comment"].is_string())
            return r.Fail(at + "/comment", "expected a string");

        // The loop does not stop at the first match, so that a second action in the same entry is
        // found and refused.
        const char* action = nullptr;
        for (const char* a : ACTIONS) {
            if (!entry.contains(a)) continue;
            if (action) return r.Fail(at, std::string("one action per entry: both '") + action + "' and '" + a + "'");
            action = a;
        }
        if (!action) return r.Fail(at, "no action: expected one of drag, down, up, click, key, keyDown, keyUp, touch");
        const std::string name = action;
        // The path of the action's value, such as "/3/drag" for the fourth entry; the checks below
        // add to it.
        const std::string ap = at + "/" + name;
        const json& value = entry[name];

        if (name == "drag") {
            if (!value.is_object()) return r.Fail(ap, "expected {\"from\": [x, y], \"to\": [x, y], \"frames\": K}");
            if (auto ok = r.OnlyKeys(value, ap, {"from", "to", "frames"}); !ok) return ok.GetError();
            if (!value.contains("from")) return r.Fail(ap, "missing \"from\"");
            if (!value.contains("to")) return r.Fail(ap, "missing \"to\"");
            auto from = r.Point(value["from"], ap + "/from");
            if (!from) return from.GetError();
            auto to = r.Point(value["to"], ap + "/to");
            if (!to) return to.GetError();
            // Without "frames" the drag takes one frame: down on its frame, then one move to the
            // end and the lift on the next.
            int64_t frames = 1;
            if (value.contains("frames")) {
                const json& k = value["frames"];
                if (!k.is_number_integer() || k.get<long long>() < 1 || k.get<long long>() > MAX_DRAG_FRAMES)
                    return r.Fail(ap + "/frames", "expected a whole number of frames from 1 to " +
                                                      std::to_string(MAX_DRAG_FRAMES));
                frames = k.get<int64_t>();
            }
            // Drags expand into a touch per frame: bound the whole file, not only each drag.
            if (events.size() + size_t(frames) + 2 > MAX_EVENTS)
                return r.Fail(ap + "/frames", "the file's drags expand into more than " + std::to_string(MAX_EVENTS) +
                                                  " input events");
            auto finger = takeFinger(at);
            if (!finger) return finger.GetError();
            const int id = *finger;
            // One press, `frames` moves and one lift make the `frames + 2` events counted in the
            // limit above. With frame 10 and 20 frames, the press falls on 10, the moves on 11 to
            // 30 and the lift on 30.
            events.push_back(TouchAt(frame, id, TouchPhase::Began, *from, at));
            for (int64_t s = 1; s <= frames; ++s) {
                const float t = float(s) / float(frames);
                // The last step takes `to` itself, so float rounding cannot leave the drag short
                // of its end. From x 100 to x 400 in 20 frames, step 1 has t = 0.05 and x of about
                // 115.
                const Vector2 p = s == frames ? *to : *from + (*to - *from) * t;
                events.push_back(TouchAt(frame + s, id, TouchPhase::Moved, p, at));
            }
            // Shares its frame with the last move and must be pushed after it; the sort keeps that
            // order.
            events.push_back(TouchAt(frame + frames, id, TouchPhase::Ended, *to, at));
        } else if (name == "down" || name == "up") {
            auto path = r.Path(value, ap);
            if (!path) return path.GetError();
            // Lifts are matched with their presses once the list is in frame order.
            events.push_back(WidgetEvent(frame, name == "down" ? ScriptEvent::Kind::Press : ScriptEvent::Kind::Release,
                                         *path, 0, at));
        } else if (name == "click") {
            auto path = r.Path(value, ap);
            if (!path) return path.GetError();
            auto finger = takeFinger(at);
            if (!finger) return finger.GetError();
            // The finger is taken now, not after sorting, so press and lift are already a pair. A
            // click therefore never closes a "down" of the same widget that is still open.
            const int id = *finger;
            events.push_back(WidgetEvent(frame, ScriptEvent::Kind::Press, *path, id, at));
            events.push_back(WidgetEvent(frame + 1, ScriptEvent::Kind::Release, *path, id, at));
        } else if (name == "key" || name == "keyDown" || name == "keyUp") {
            auto key = r.Key(value, ap);
            if (!key) return key.GetError();
            // "key" passes both tests and adds a press and a lift on the same frame; the press has
            // to come first.
            if (name != "keyUp") events.push_back(KeyEvent(frame, ScriptEvent::Kind::KeyDown, *key, at));
            if (name != "keyDown") events.push_back(KeyEvent(frame, ScriptEvent::Kind::KeyUp, *key, at));
        } else {  // touch
            if (!value.is_object()) return r.Fail(ap, "expected {\"id\": N, \"phase\": \"began\", \"position\": [x, y]}");
            if (auto ok = r.OnlyKeys(value, ap, {"id", "phase", "position"}); !ok) return ok.GetError();
            // The upper bound matches the one in the first pass, so each id accepted here has been
            // counted there and no script finger can share it.
            if (!value.contains("id") || !value["id"].is_number_integer() || value["id"].get<long long>() < 0 ||
                value["id"].get<long long>() >= INT32_MAX - 1)
                return r.Fail(ap + "/id", "expected a finger id, a whole number from 0");
            if (!value.contains("phase") || !value["phase"].is_string())
                return r.Fail(ap + "/phase", "expected \"began\", \"moved\", \"ended\" or \"cancelled\"");
            const std::string ph = value["phase"].get<std::string>();
            TouchPhase phase;
            if (ph == "began") phase = TouchPhase::Began;
            else if (ph == "moved") phase = TouchPhase::Moved;
            else if (ph == "ended") phase = TouchPhase::Ended;
            else if (ph == "cancelled") phase = TouchPhase::Cancelled;
            else return r.Fail(ap + "/phase", "unknown phase '" + ph + "' (expected began, moved, ended or cancelled)");
            if (!value.contains("position")) return r.Fail(ap, "missing \"position\"");
            auto pos = r.Point(value["position"], ap + "/position");
            if (!pos) return pos.GetError();
            events.push_back(TouchAt(frame, value["id"].get<int>(), phase, *pos, at));
        }
    }

    // Entries may stand in the file in any frame order. The sort must be stable: events of one
    // frame keep the file's order, which holds a drag's last move before its lift and a key's
    // press before its release.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });

    // Give each "down" a finger and each "up" the finger of the latest open "down" of its path.
    std::map<std::string, std::vector<int>> open;
    // Runs after the sort, so "before" means earlier in play, not earlier in the file. With downs
    // of one path at frames 10 and 20, an up at 30 lifts the finger of 20 and the next up that of
    // 10. A "down" without an "up" is accepted and its finger stays down.
    for (ScriptEvent& e : events) {
        // Touches and key changes also have 0 here, but they match neither branch below and pass
        // through unchanged.
        if (e.pointerId != 0) continue;  // clicks have theirs
        if (e.kind == ScriptEvent::Kind::Press) {
            auto finger = takeFinger(e.source + "/down");
            if (!finger) return finger.GetError();
            e.pointerId = *finger;
            open[e.path].push_back(e.pointerId);
        } else if (e.kind == ScriptEvent::Kind::Release) {
            // A path never pressed gets an empty list here, so it fails in the same way as one
            // whose presses are all lifted.
            auto& fingers = open[e.path];
            if (fingers.empty())
                return r.Fail(e.source + "/up", "'up' of \"" + e.path + "\" at frame " + std::to_string(e.frame) +
                                                    " with no 'down' of it before");
            e.pointerId = fingers.back();
            fingers.pop_back();
        }
    }

    InputScript script;
    script._events = std::move(events);
    script._file = fileName;
    return script;
}

// Text that is not JSON fails here; JSON of the wrong shape fails in Parse.
Result<InputScript> InputScript::ParseText(std::string_view text, const std::string& fileName) {
    auto j = Resources::ParseJson(text, fileName, "not valid JSON");
    if (!j) return j.GetError();
    return Parse(j.Value(), fileName);
}

Result<InputScript> InputScript::Load(const std::string& filePath) {
    // Binary mode hands the bytes on as they are, without line end translation on Windows.
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return Error{filePath + ": cannot open the input file"};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseText(text.str(), filePath);
}

// The cursor only moves forward, so each event is delivered once and a script plays through a
// single time. If frames were skipped, the events missed are all queued in this call, in order.
void InputScript::Feed(InputSystem& input, uint64_t frame) {
    UISystem& ui = input.ui();
    while (_next < _events.size() && _events[_next].frame <= frame) {
        // The cursor moves on before the event is handled, so a press that is skipped is not tried
        // again on the next frame.
        const ScriptEvent& e = _events[_next++];
        switch (e.kind) {
            case ScriptEvent::Kind::Touch: input.QueueTouch(e.touch); break;
            case ScriptEvent::Kind::KeyDown: input.QueueKey(e.key, true); break;
            case ScriptEvent::Kind::KeyUp: input.QueueKey(e.key, false); break;
            case ScriptEvent::Kind::Press: {
                GameObject* o = ui.FindObject(e.path);
                if (!o || !o->activeInHierarchy()) {
                    Log::Warning(_file + ": " + e.source + ": frame " + std::to_string(e.frame) + ": no active widget \"" +
                                 e.path + "\" to press; skipped");
                    // Keeps the finger id so that the matching lift is dropped as well; otherwise
                    // the input would see a finger lift that never went down. The `break` leaves
                    // only the switch, and the loop goes on with the next event.
                    _failed.insert(e.pointerId);
                    break;
                }
                // Taken at delivery, so the press follows a widget that has moved since the script
                // was loaded.
                const Vector2 at = ScreenRectOf(*o).center();
                // A finger presses whatever is on top there; say so when that is something else.
                Graphic* top = ui.WidgetAt(at);
                // A hit on the widget or on something below it in the hierarchy, such as a label
                // inside a button, counts as reaching it. In other cases there is only a warning,
                // and the touch is still queued.
                if (!top || !(&top->gameObject() == o || top->transform().IsChildOf(o->transform())))
                    Log::Warning(_file + ": " + e.source + ": frame " + std::to_string(e.frame) + ": the centre of \"" +
                                 e.path + "\" is " + (top ? "covered by \"" + top->gameObject().PathFrom() + "\"" :
                                                            "not a touch target"));
                // Kept until the lift, which needs a position even if the widget has gone by then.
                _pressedAt[e.pointerId] = at;
                input.QueueTouch({e.pointerId, TouchPhase::Began, at});
                break;
            }
            case ScriptEvent::Kind::Release: {
                // erase() returns how many ids it removed, so this both tests for a failed press
                // and forgets it.
                if (_failed.erase(e.pointerId)) break;
                auto pressed = _pressedAt.find(e.pointerId);
                if (pressed == _pressedAt.end()) break;
                Vector2 at = pressed->second;
                // The lift goes to where the widget is now: pressed at (100, 50) and since moved
                // to (120, 50), it lifts at (120, 50). If the widget is gone or inactive, the
                // finger lifts where it went down, so that it does not stay pressed.
                if (GameObject* o = ui.FindObject(e.path); o && o->activeInHierarchy()) at = ScreenRectOf(*o).center();
                _pressedAt.erase(pressed);
                input.QueueTouch({e.pointerId, TouchPhase::Ended, at});
                break;
            }
        }
    }
}

// Finger ids of widget presses and the source paths are not written; Parse makes them anew. Key
// changes come out as separate "keyDown" and "keyUp" entries, which keeps the frame of each.
json InputScript::ToJson(const std::vector<ScriptEvent>& events) {
    json out = json::array();
    for (const ScriptEvent& e : events) {
        json entry = {{"frame", e.frame}};
        switch (e.kind) {
            case ScriptEvent::Kind::Touch:
                // In nlohmann's braced lists, pairs that all start with a string become an object,
                // while two plain numbers become an array. That gives "position" the [x, y] form
                // that Parse expects.
                entry["touch"] = {{"id", e.touch.id},
                                  {"phase", PhaseName(e.touch.phase)},
                                  {"position", {e.touch.position.x, e.touch.position.y}}};
                break;
            case ScriptEvent::Kind::KeyDown: entry["keyDown"] = Keyboard::KeyName(e.key); break;
            case ScriptEvent::Kind::KeyUp: entry["keyUp"] = Keyboard::KeyName(e.key); break;
            case ScriptEvent::Kind::Press: entry["down"] = e.path; break;
            case ScriptEvent::Kind::Release: entry["up"] = e.path; break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace mn
