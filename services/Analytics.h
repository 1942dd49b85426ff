#pragma once
#include <optional>
#include <string>

namespace mn {

/// Level starts and ends, appended as JSON lines to analytics.jsonl in the data folder:
///   {"event":"level_start","level":3,"time":"2026-05-01T10:00:00Z"}
///   {"event":"level_end","level":3,"levelComplete":true,"score":0,"seconds":41.5,"time":"..."}
/// `seconds` is the real time since the level's start. A file that cannot be written is
/// reported once in the log; the game goes on.
class Analytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    void LevelStarted(int level);
    void LevelFinished(bool levelComplete, float score);
    /// The file written to, for the folder configured now.
    static std::string FilePath();

private:
    void Append(const std::string& line);
    std::optional<int> _level;  ///< the level played last, once one started
    double _startedAt = 0;      ///< Time::unscaledTime() at its start
    bool _warned = false;
};

}  // namespace mn
