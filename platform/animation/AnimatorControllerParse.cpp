// Reading of controller documents. The format is small enough to write by hand:
//
// {
//   "parameters": { "Jump": "trigger", "Run": {"type": "bool", "default": false}, "Speed": "float" },
//   "defaultState": "Idle",
//   "states": {
//     "Idle": { "clip": {"length": 1, "loop": true}, "transitions": [
//         {"to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.1}], "duration": 0.1} ] },
//     "Walk": { "clip": {"length": 1, "loop": true,
//                        "events": [{"time": 0.25, "operation": "FootStep"}],
//                        "curves": [{"path": "Body", "property": "position", "relative": true,
//                                    "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
//               "speed": 1, "transitions": [...] }
//   },
//   "anyStateTransitions": [ {"to": "Jump", "conditions": [{"parameter": "Jump"}]} ]
// }
//
// Parameters: "trigger", "bool", "float" or "int", optionally {"type", "default"}.
// Clip: "length" seconds (default 1), "loop" (default false), "events" (key-frame calls: "time"
//   in [0, length], "operation", optional "argument": number, true/false or string), "curves"
//   ("path" below the animator, "" for itself; "property" position, rotation (Euler degrees) or
//   scale; "relative" offsets from the rest placement; "keys" in increasing time, linear between).
// State: "clip", "speed" (>= 0, default 1), "transitions" (tried in order).
// Transition: "to", "conditions" (all must hold: {"parameter"} for a trigger, "equals" for a bool,
//   "greater"/"less" for a float, "equals"/"notEquals"/"greater"/"less" for an int), "exitTime"
//   (normalized), "duration" (crossfade seconds, default 0); a transition needs conditions or an
//   exit time. Any-state transitions may add "canTransitionToSelf" (default false).
//
// Several layers playing together: "layers": [{"name", "defaultState", "states",
// "anyStateTransitions"}, ...] in place of the last three keys. Unknown keys are errors, so a
// misspelt key is caught when the file loads rather than silently ignored.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/animation/AnimatorController.h"

namespace mn {
namespace {

using nlohmann::json;

/// The file and the JSON path being read, for messages.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    // Builds the message as file, JSON path, reason. An empty path means the document root and is
    // shown as "/", so Fail("", "expected an object") for "A.json" reads "A.json: /: expected an
    // object".
    Error Fail(const std::string& path, const std::string& what) const {
        return Error{_file + ": " + (path.empty() ? "/" : path) + ": " + what};
    }

    /// Rejects keys of `j` outside `allowed`.
    Result<void> OnlyKeys(const json& j, const std::string& path, std::initializer_list<const char*> allowed) const {
        // `j` must already be known to be an object: asking an iterator over an array or a plain
        // value for its key throws in nlohmann. The callers therefore test the type first. The
        // first unknown key in iteration order is the one reported.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) return Fail(path + "/" + it.key(), "unknown key '" + it.key() + "'");
        }
        return {};
    }

    Result<void> Object(const json& j, const std::string& path) const {
        if (!j.is_object()) return Fail(path, "expected an object");
        return {};
    }

    /// A finite number; `min` (inclusive) when given.
    Result<void> Number(const json& j, const std::string& path, float& out, std::optional<float> min = {}) const {
        if (!j.is_number()) return Fail(path, "expected a number");
        // The narrowing to float comes before the finite test on purpose: a JSON number such as
        // 1e39 is a valid double but too large for a float, and would otherwise reach the clip or
        // threshold as infinity.
        const float v = j.get<float>();
        if (!std::isfinite(v)) return Fail(path, "expected a finite number");
        if (min && v < *min) return Fail(path, "must be at least " + FormatNumber(*min));
        // `out` is written only once every test has passed, so a rejected number leaves the
        // caller's default in place.
        out = v;
        return {};
    }

    Result<void> Vector(const json& j, const std::string& path, Vector3& out) const {
        if (!j.is_array() || j.size() != 3) return Fail(path, "expected [x, y, z]");
        // Components are stored as they are read, so a bad third one leaves the first two already
        // changed; callers give up the whole document on an error. The index goes into the path,
        // so a bad y is reported at ".../value/1".
        for (int i = 0; i < 3; ++i) {
            float v = 0;
            if (auto r = Number(j[i], path + "/" + std::to_string(i), v); !r) return r;
            out[i] = v;
        }
        return {};
    }

    // std::to_string prints six decimals, which are trimmed for messages: 2.5 goes from "2.500000"
    // to "2.5", and 10 from "10.000000" to "10." and then "10". The loop stops at the decimal
    // point, so zeros of the whole part survive.
    static std::string FormatNumber(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

private:
    std::string _file;
};

// Returns the error from the enclosing function, which must itself return Result<void>; Parse
// returns another Result type and so spells the step out with GetError(). The do/while makes the
// macro one statement, which the unbraced if/else uses below depend on. Inside a lambda it leaves
// only the lambda.
#define MN_TRY(expr)                  \
    do {                              \
        if (auto r_ = (expr); !r_) return r_; \
    } while (0)

Result<void> ReadParameter(const Reader& rd, const std::string& name, const json& j, const std::string& path,
                           AnimatorParameter& out) {
    out.name = name;
    if (name.empty()) return rd.Fail(path, "a parameter needs a name");
    // Both spellings end in the same code: for "Speed": "float" the type is the value itself, for
    // {"type": "float", "default": 2} it is the member. The pointers refer into the document, so
    // nothing is copied.
    const json* typeJson = &j;
    const json* defaultJson = nullptr;
    if (j.is_object()) {
        MN_TRY(rd.OnlyKeys(j, path, {"type", "default"}));
        // nlohmann's operator[] on a const object requires the key to exist and does not report a
        // missing one as an error, so each optional or required key here is tested with contains()
        // before it is read.
        if (!j.contains("type")) return rd.Fail(path, "missing 'type'");
        typeJson = &j["type"];
        if (j.contains("default")) defaultJson = &j["default"];
    }
    // In the short form there is no "type" member to point at, so the message names the parameter
    // itself.
    const std::string typePath = j.is_object() ? path + "/type" : path;
    if (!typeJson->is_string()) return rd.Fail(typePath, "expected \"trigger\", \"bool\", \"float\" or \"int\"");
    const std::string type = typeJson->get<std::string>();
    if (type == "trigger") out.type = ParameterType::Trigger;
    else if (type == "bool") out.type = ParameterType::Bool;
    else if (type == "float") out.type = ParameterType::Float;
    else if (type == "int") out.type = ParameterType::Int;
    else return rd.Fail(typePath, "unknown parameter type '" + type + "'");

    // Without a "default" the values AnimatorParameter starts with stay: false, 0 and 0.
    if (!defaultJson) return {};
    const std::string defaultPath = path + "/default";
    switch (out.type) {
        case ParameterType::Trigger: return rd.Fail(defaultPath, "a trigger has no default");
        case ParameterType::Bool:
            if (!defaultJson->is_boolean()) return rd.Fail(defaultPath, "expected true or false");
            out.defaultBool = defaultJson->get<bool>();
            return {};
        case ParameterType::Float: return rd.Number(*defaultJson, defaultPath, out.defaultFloat);
        case ParameterType::Int:
            // Tests how the number is written, not its value: 3 is accepted and 3.0 is refused,
            // because nlohmann stores the latter as floating point.
            if (!defaultJson->is_number_integer()) return rd.Fail(defaultPath, "expected an integer");
            out.defaultInt = defaultJson->get<int>();
            return {};
    }
    return {};
}

Result<void> ReadArgument(const Reader& rd, const json& j, const std::string& path, Argument& out) {
    // The order of the tests decides the type the operation receives. is_number() also holds for
    // integers, so the integer test has to come first: 3 becomes an int, 3.0 a float.
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = j.get<int>();
    else if (j.is_number()) {
        float f = 0;
        MN_TRY(rd.Number(j, path, f));
        out = f;
    } else if (j.is_string()) out = j.get<std::string>();
    else return rd.Fail(path, "expected a number, true or false, or a string");
    return {};
}

Result<void> ReadClip(const Reader& rd, const json& j, const std::string& path, AnimationClip& clip) {
    MN_TRY(rd.Object(j, path));
    MN_TRY(rd.OnlyKeys(j, path, {"length", "loop", "events", "curves"}));
    // The length has to be read before events and curves, because readTime checks their times
    // against clip.length. When the key is absent they are checked against the clip's default
    // length.
    if (j.contains("length")) {
        MN_TRY(rd.Number(j["length"], path + "/length", clip.length));
        // Number's minimum is inclusive and would let 0 through, so the strict bound is tested
        // separately.
        if (!(clip.length > 0)) return rd.Fail(path + "/length", "must be more than 0");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return rd.Fail(path + "/loop", "expected true or false");
        clip.loop = j["loop"].get<bool>();
    }
    // Accepts times from 0 to the clip length, both ends included. With a length of 1, a time of 1
    // passes and 1.2 fails with "after the end of the clip (1 s)". The explicit return type is
    // needed because the body returns both an Error and an empty Result.
    auto readTime = [&](const json& t, const std::string& at, float& out) -> Result<void> {
        MN_TRY(rd.Number(t, at, out, 0.0f));
        if (out > clip.length) return rd.Fail(at, "after the end of the clip (" + Reader::FormatNumber(clip.length) + " s)");
        return {};
    };
    if (j.contains("events")) {
        const json& events = j["events"];
        const std::string base = path + "/events";
        if (!events.is_array()) return rd.Fail(base, "expected an array");
        for (size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            const std::string at = base + "/" + std::to_string(i);
            MN_TRY(rd.Object(e, at));
            MN_TRY(rd.OnlyKeys(e, at, {"time", "operation", "argument"}));
            KeyFrameEvent ev;
            if (!e.contains("time")) return rd.Fail(at, "missing 'time'");
            MN_TRY(readTime(e["time"], at + "/time", ev.time));
            if (!e.contains("operation") || !e["operation"].is_string() || e["operation"].get<std::string>().empty())
                return rd.Fail(at + "/operation", "expected the name of an operation");
            ev.operation = e["operation"].get<std::string>();
            if (e.contains("argument")) MN_TRY(ReadArgument(rd, e["argument"], at + "/argument", ev.argument));
            clip.events.push_back(std::move(ev));
        }
        // Calls fire in time order; equal times keep the file's order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const KeyFrameEvent& a, const KeyFrameEvent& b) { return a.time < b.time; });
    }
    if (j.contains("curves")) {
        const json& curves = j["curves"];
        const std::string base = path + "/curves";
        if (!curves.is_array()) return rd.Fail(base, "expected an array");
        for (size_t i = 0; i < curves.size(); ++i) {
            const json& c = curves[i];
            const std::string at = base + "/" + std::to_string(i);
            MN_TRY(rd.Object(c, at));
            MN_TRY(rd.OnlyKeys(c, at, {"path", "property", "relative", "keys"}));
            AnimationCurve curve;
            if (c.contains("path")) {
                if (!c["path"].is_string()) return rd.Fail(at + "/path", "expected a string");
                curve.path = c["path"].get<std::string>();
                // "." and "" both mean the animator's own object; storing only the empty form
                // leaves later code a single spelling to handle.
                if (curve.path == ".") curve.path.clear();
            }
            if (c.contains("relative")) {
                if (!c["relative"].is_boolean()) return rd.Fail(at + "/relative", "expected true or false");
                curve.relative = c["relative"].get<bool>();
            }
            if (!c.contains("property") || !c["property"].is_string())
                return rd.Fail(at + "/property", "expected \"position\", \"rotation\" or \"scale\"");
            const std::string prop = c["property"].get<std::string>();
            if (prop == "position") curve.property = CurveProperty::Position;
            else if (prop == "rotation") curve.property = CurveProperty::Rotation;
            else if (prop == "scale") curve.property = CurveProperty::Scale;
            else return rd.Fail(at + "/property", "unknown property '" + prop + "'");
            // An empty list is refused along with a missing one, so every curve of a parsed clip
            // has at least a first key to take a value from.
            if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
                return rd.Fail(at + "/keys", "expected an array of at least one key");
            const json& keys = c["keys"];
            for (size_t k = 0; k < keys.size(); ++k) {
                const std::string kat = at + "/keys/" + std::to_string(k);
                MN_TRY(rd.Object(keys[k], kat));
                MN_TRY(rd.OnlyKeys(keys[k], kat, {"time", "value"}));
                CurveKey key;
                if (!keys[k].contains("time")) return rd.Fail(kat, "missing 'time'");
                if (!keys[k].contains("value")) return rd.Fail(kat, "missing 'value'");
                MN_TRY(readTime(keys[k]["time"], kat + "/time", key.time));
                MN_TRY(rd.Vector(keys[k]["value"], kat + "/value", key.value));
                // Keys are refused when out of order, not sorted like events. Equal times fail
                // too, so the gap between two neighbouring keys is above 0 and can serve as the
                // divisor of a linear blend. The comparison is made on floats: two times that
                // differ only beyond float precision count as equal.
                if (!curve.keys.empty() && key.time <= curve.keys.back().time)
                    return rd.Fail(kat + "/time", "keys must be in increasing time order");
                curve.keys.push_back(key);
            }
            clip.curves.push_back(std::move(curve));
        }
    }
    return {};
}

/// Reads a condition against the controller's parameters; the comparison must suit the type.
Result<void> ReadCondition(const Reader& rd, const json& j, const std::string& path, const AnimatorController& ctl,
                           TransitionCondition& out) {
    MN_TRY(rd.Object(j, path));
    MN_TRY(rd.OnlyKeys(j, path, {"parameter", "equals", "notEquals", "greater", "less"}));
    if (!j.contains("parameter") || !j["parameter"].is_string())
        return rd.Fail(path + "/parameter", "expected the name of a parameter");
    const std::string name = j["parameter"].get<std::string>();
    // Looks the name up in the controller still being built, so its parameters must all be
    // registered before the first layer is read. The index stored here stays valid because the
    // list no longer changes afterwards.
    out.parameter = ctl.FindParameter(name);
    if (out.parameter < 0) return rd.Fail(path + "/parameter", "unknown parameter '" + name + "'");
    const AnimatorParameter& p = ctl.parameters[out.parameter];

    const char* found = nullptr;
    int count = 0;
    // Counts the comparisons present and remembers the last one. `found` is only relied on once
    // the count is known to be at most 1, so which of several was seen last does not matter.
    for (const char* key : {"equals", "notEquals", "greater", "less"}) {
        if (j.contains(key)) {
            found = key;
            ++count;
        }
    }
    if (count > 1) return rd.Fail(path, "one comparison per condition");
    // With no comparison the key is empty and `at` would end in a bare slash, which is why the
    // messages below choose between `at` and `path` by the count.
    const std::string key = found ? found : "";
    const std::string at = path + "/" + key;
    switch (p.type) {
        case ParameterType::Trigger:
            if (count) return rd.Fail(at, "trigger '" + name + "' takes no comparison");
            out.mode = ConditionMode::TriggerSet;
            return {};
        case ParameterType::Bool:
            // Also catches a condition with no comparison, whose key is empty. There is no
            // "notEquals" for a bool, since {"equals": false} already says it; that is stored as
            // threshold 0, and true as 1.
            if (key != "equals") return rd.Fail(count ? at : path, "bool '" + name + "' needs \"equals\": true or false");
            if (!j["equals"].is_boolean()) return rd.Fail(at, "expected true or false");
            out.mode = ConditionMode::Equals;
            out.threshold = j["equals"].get<bool>() ? 1.0f : 0.0f;
            return {};
        case ParameterType::Float:
            // Both comparisons are strict, so "greater": 0.1 does not hold at exactly 0.1.
            // Equality tests on floats are refused when the file loads.
            if (key != "greater" && key != "less")
                return rd.Fail(count ? at : path, "float '" + name + "' needs \"greater\" or \"less\"");
            out.mode = key == "greater" ? ConditionMode::Greater : ConditionMode::Less;
            return rd.Number(j[key], at, out.threshold);
        case ParameterType::Int:
            if (!count) return rd.Fail(path, "int '" + name + "' needs \"equals\", \"notEquals\", \"greater\" or \"less\"");
            if (!j[key].is_number_integer()) return rd.Fail(at, "expected an integer");
            // By now exactly one of the four known comparisons is present, so the last branch can
            // only be "less". A new comparison needs its own case here, as well as its name in
            // OnlyKeys and in the counting loop.
            out.mode = key == "equals"      ? ConditionMode::Equals
                       : key == "notEquals" ? ConditionMode::NotEquals
                       : key == "greater"   ? ConditionMode::Greater
                                            : ConditionMode::Less;
            out.threshold = static_cast<float>(j[key].get<int>());
            return {};
    }
    return {};
}

/// Transitions name their destination; it is resolved once every state of the layer is known.
Result<void> ReadTransitions(const Reader& rd, const json& j, const std::string& path, const AnimatorController& ctl,
                             const json& states, bool anyState, std::vector<AnimatorTransition>& out) {
    if (!j.is_array()) return rd.Fail(path, "expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
        const json& t = j[i];
        const std::string at = path + "/" + std::to_string(i);
        MN_TRY(rd.Object(t, at));
        // The extra key is allowed only in the any-state list; on a state's own transition it is
        // rejected as unknown. Such a transition may still name its own state in "to".
        if (anyState) MN_TRY(rd.OnlyKeys(t, at, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"}));
        else MN_TRY(rd.OnlyKeys(t, at, {"to", "conditions", "exitTime", "duration"}));
        AnimatorTransition tr;
        if (!t.contains("to") || !t["to"].is_string()) return rd.Fail(at + "/to", "expected the name of a state");
        const std::string to = t["to"].get<std::string>();
        // Checked against the JSON object and not the layer's vector, which is still being filled
        // while a state's transitions are read. That lets a state point to itself or to one that
        // comes later.
        if (!states.contains(to)) return rd.Fail(at + "/to", "unknown state '" + to + "'");
        // Index in the order states are stored (nlohmann objects iterate in key order).
        int index = 0;
        // Counts the keys before the destination, which is its index only because ReadLayer walks
        // the same object in the same order and adds one state per key. States written as Walk,
        // Idle, Jump are stored as Idle, Jump, Walk, so "Walk" gives 2. The name is known to
        // exist, so the loop ends on it.
        for (auto it = states.begin(); it != states.end() && it.key() != to; ++it) ++index;
        tr.to = index;
        if (t.contains("conditions")) {
            const json& conds = t["conditions"];
            if (!conds.is_array()) return rd.Fail(at + "/conditions", "expected an array");
            for (size_t c = 0; c < conds.size(); ++c) {
                TransitionCondition cond;
                MN_TRY(ReadCondition(rd, conds[c], at + "/conditions/" + std::to_string(c), ctl, cond));
                tr.conditions.push_back(cond);
            }
        }
        if (t.contains("exitTime")) {
            float e = 0;
            // Read through a local because Number fills a plain float, while exitTime must stay
            // empty when the key is absent. There is no upper bound: 2.5 means halfway through the
            // third pass. An explicit 0 counts as an exit time, so it satisfies the test below
            // even without conditions.
            MN_TRY(rd.Number(t["exitTime"], at + "/exitTime", e, 0.0f));
            tr.exitTime = e;
        }
        if (t.contains("duration")) MN_TRY(rd.Number(t["duration"], at + "/duration", tr.duration, 0.0f));
        if (t.contains("canTransitionToSelf")) {
            if (!t["canTransitionToSelf"].is_boolean()) return rd.Fail(at + "/canTransitionToSelf", "expected true or false");
            tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
        }
        // Without either it would fire every frame, restarting its destination forever.
        if (tr.conditions.empty() && !tr.exitTime)
            return rd.Fail(at, "a transition needs conditions or an exit time");
        // The order in the file is kept, and it is the order of priority in which transitions are
        // tried.
        out.push_back(std::move(tr));
    }
    return {};
}

Result<void> ReadLayer(const Reader& rd, const json& j, const std::string& path, const AnimatorController& ctl,
                       AnimatorLayer& layer) {
    // Empty when the layer is the document itself, "/layers/0" and so on otherwise, so the same
    // code reports "/states/Idle" for the short form and "/layers/0/states/Idle" for the layered
    // one.
    const std::string& prefix = path;
    if (!j.contains("states")) return rd.Fail(prefix + "/states", "missing 'states'");
    const json& states = j["states"];
    if (!states.is_object() || states.empty()) return rd.Fail(prefix + "/states", "expected an object of one or more states");
    // Each key must add exactly one state, in this order: the indices ReadTransitions computes
    // count on it, and skipping or reordering a state here would silently send transitions to the
    // wrong destination.
    for (auto it = states.begin(); it != states.end(); ++it) {
        const std::string at = prefix + "/states/" + it.key();
        if (it.key().empty()) return rd.Fail(at, "a state needs a name");
        const json& s = it.value();
        MN_TRY(rd.Object(s, at));
        MN_TRY(rd.OnlyKeys(s, at, {"clip", "speed", "transitions"}));
        AnimatorState state;
        state.name = it.key();
        // A state without a clip is valid and keeps a default AnimationClip; likewise a missing
        // speed keeps 1.
        if (s.contains("clip")) MN_TRY(ReadClip(rd, s["clip"], at + "/clip", state.clip));
        if (s.contains("speed")) MN_TRY(rd.Number(s["speed"], at + "/speed", state.speed, 0.0f));
        if (s.contains("transitions"))
            MN_TRY(ReadTransitions(rd, s["transitions"], at + "/transitions", ctl, states, false, state.transitions));
        layer.states.push_back(std::move(state));
    }
    if (j.contains("anyStateTransitions"))
        MN_TRY(ReadTransitions(rd, j["anyStateTransitions"], prefix + "/anyStateTransitions", ctl, states, true,
                               layer.anyStateTransitions));
    if (!j.contains("defaultState")) return rd.Fail(prefix + "/defaultState", "missing 'defaultState'");
    if (!j["defaultState"].is_string()) return rd.Fail(prefix + "/defaultState", "expected the name of a state");
    const std::string def = j["defaultState"].get<std::string>();
    // FindState searches the layer's vector, so this has to follow the loop above. The default
    // state must be named explicitly: key order, not file order, decides which state is stored
    // first, so index 0 would be a poor guess.
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) return rd.Fail(prefix + "/defaultState", "unknown state '" + def + "'");
    return {};
}

#undef MN_TRY

}  // namespace

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(const json& document,
                                                                            const std::string& fileName) {
    Reader rd(fileName);
    // Filled through a non-const pointer and handed out as const at the end. An error on the way
    // simply drops the half-built controller, so callers see either a complete one or none.
    auto ctl = std::make_shared<AnimatorController>();
    ctl->fileName = fileName;
    if (!document.is_object()) return rd.Fail("", "expected an object");
    // The mere presence of "layers" selects the form, and the two cannot be mixed: a document with
    // both "layers" and "states" fails with "/states: unknown key 'states'".
    const bool layered = document.contains("layers");
    if (auto r = layered ? rd.OnlyKeys(document, "", {"parameters", "layers"})
                         : rd.OnlyKeys(document, "", {"parameters", "defaultState", "states", "anyStateTransitions"});
        !r)
        return r.GetError();

    // Parameters come before any layer because conditions are resolved to parameter indices as
    // they are read. The section may be left out; a condition naming a parameter then fails as
    // unknown.
    if (document.contains("parameters")) {
        const json& params = document["parameters"];
        if (!params.is_object()) return rd.Fail("/parameters", "expected an object of parameters by name");
        for (auto it = params.begin(); it != params.end(); ++it) {
            AnimatorParameter p;
            if (auto r = ReadParameter(rd, it.key(), it.value(), "/parameters/" + it.key(), p); !r) return r.GetError();
            // The size before push_back is the index the parameter is about to get. This line must
            // stay ahead of the next one, which moves the name away. Objects iterate in key order,
            // so parameters written as Speed, Jump get Jump 0 and Speed 1.
            ctl->_parameterIndex[p.name] = static_cast<int>(ctl->parameters.size());
            ctl->parameters.push_back(std::move(p));
        }
    }

    if (layered) {
        const json& layers = document["layers"];
        if (!layers.is_array() || layers.empty()) return rd.Fail("/layers", "expected an array of one or more layers");
        for (size_t i = 0; i < layers.size(); ++i) {
            const std::string at = "/layers/" + std::to_string(i);
            const json& l = layers[i];
            if (!l.is_object()) return rd.Fail(at, "expected an object");
            if (auto r = rd.OnlyKeys(l, at, {"name", "defaultState", "states", "anyStateTransitions"}); !r)
                return r.GetError();
            AnimatorLayer layer;
            if (l.contains("name")) {
                if (!l["name"].is_string()) return rd.Fail(at + "/name", "expected a string");
                layer.name = l["name"].get<std::string>();
            }
            // Layers share the parameters but not their states: "to" and "defaultState" are looked
            // up within the layer's own "states", so two layers may use the same state names.
            if (auto r = ReadLayer(rd, l, at, *ctl, layer); !r) return r.GetError();
            ctl->layers.push_back(std::move(layer));
        }
    } else {
        AnimatorLayer layer;
        layer.name = "Base";
        // The whole document stands in for the layer object. ReadLayer does not check for unknown
        // keys itself, so "parameters" beside "states" causes no error; the key check was made
        // above.
        if (auto r = ReadLayer(rd, document, "", *ctl, layer); !r) return r.GetError();
        ctl->layers.push_back(std::move(layer));
    }
    return std::shared_ptr<const AnimatorController>(std::move(ctl));
}

}  // namespace mn
