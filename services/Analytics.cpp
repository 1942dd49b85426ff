#include "services/Analytics.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/settings/DataFolder.h"
#include "platform/time/Time.h"
#include "services/ServicesConfig.h"

namespace mn {
namespace {

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::string Analytics::FilePath() {
    return DataFolder::Resolve(ServicesConfig::Current().dataFolder) + "/" + FILE_NAME;
}

void Analytics::LevelStarted(int level) {
    _level = level;
    _startedAt = Time::unscaledTime();
    nlohmann::json event = {{"event", "level_start"}, {"level", level}, {"time", UtcNow()}};
    Append(event.dump());
}

void Analytics::LevelFinished(bool levelComplete, float score) {
    nlohmann::json event = {{"event", "level_end"}};
    // An end without a start (a facade created mid-level) still records the outcome. A second
    // end of the same level (a lost level skipped through a rewarded advertisement counts as
    // won) is about that level too: the level stays until the next start.
    event["level"] = _level ? nlohmann::json(*_level) : nlohmann::json(nullptr);
    event["levelComplete"] = levelComplete;
    event["score"] = std::isfinite(score) ? nlohmann::json(score) : nlohmann::json(nullptr);
    if (_level) event["seconds"] = std::max(0.0, Time::unscaledTime() - _startedAt);
    event["time"] = UtcNow();
    Append(event.dump());
}

void Analytics::Append(const std::string& line) {
    const std::string path = FilePath();
    // One write per line, in append mode, so lines of two runs never interleave mid-line.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    const std::string text = line + "\n";
    if (out) out.write(text.data(), std::streamsize(text.size()));
    if (out) out.flush();
    if (!out && !_warned) {
        _warned = true;
        Log::Warning("analytics: cannot append to " + path);
    }
}

}  // namespace mn
