#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/input/Touch.h"

namespace mn {

class InputSystem;

/// One timed input of a script, as delivered: a touch, a key change, or the press or lift of
/// a widget named by its object path (placed at the widget's centre when it happens).
struct ScriptEvent {
    enum class Kind { Touch, KeyDown, KeyUp, Press, Release };

    /// Index of the frame that delivers it; 0 is the first frame run.
    uint64_t frame = 0;
    Kind kind = Kind::Touch;
    Touch touch;
    char key = 0;
    std::string path;
    int pointerId = 0;
    /// JSON path of the entry it came from ("/3"), for messages.
    std::string source;
};

/// A timed list of input events, read from the program's `--input FILE`:
///   [ {"frame": 10, "drag": {"from": [100, 800], "to": [400, 900], "frames": 20}},
///     {"frame": 40, "click": "Canvas/MenuHome/Play"},
///     {"frame": 60, "down": "Canvas/MenuGame/Right"}, {"frame": 90, "up": "Canvas/MenuGame/Right"},
///     {"frame": 95, "key": "V"},
///     {"frame": 99, "touch": {"id": 2, "phase": "began", "position": [10, 20]}},
///     {"frame": 99, "keyDown": "K"}, {"frame": 100, "keyUp": "K"} ]
/// Positions are screen pixels, y up. A drag of K frames goes down at `from` on its frame,
/// moves on each of the K frames after it (the last move reaching `to`) and lifts there in
/// the same frame as the last move. A click goes down on its frame and lifts on the next. A key
/// is pressed and released within its frame; keys are characters or UP, DOWN, LEFT, RIGHT, SPACE.
/// Each entry may carry a "comment". Widget paths resolve as UISystem::FindObject does, so the
/// scene's root object may be left out.
class InputScript {
public:
    /// Checks and expands a parsed file; errors name `fileName` and the JSON path.
    static Result<InputScript> Parse(const nlohmann::json& json, const std::string& fileName);
    static Result<InputScript> ParseText(std::string_view text, const std::string& fileName);
    /// Reads a file from disk (not a resource path).
    static Result<InputScript> Load(const std::string& filePath);

    /// Queues into `input` every event due at or before frame index `frame` that is not yet
    /// queued. Call it once per frame, before the frame runs, with the index of that frame
    /// (`scene.frameCount()`), or let InputSystem::PlayScript do it. Widgets that cannot be
    /// found, or are inactive, when their press is due are skipped with a warning.
    void Feed(InputSystem& input, uint64_t frame);

    const std::vector<ScriptEvent>& events() const { return _events; }
    const std::string& fileName() const { return _file; }
    /// Every event has been queued.
    bool finished() const { return _next >= _events.size(); }

    /// The file form of touches and key changes (as recorded), which Parse reads back.
    static nlohmann::json ToJson(const std::vector<ScriptEvent>& events);

private:
    std::vector<ScriptEvent> _events;
    std::string _file;
    size_t _next = 0;
    /// Where each widget press went down, for its lift.
    std::map<int, Vector2> _pressedAt;
    /// Presses that could not be placed: their lifts are skipped too.
    std::set<int> _failed;
};

}  // namespace mn
