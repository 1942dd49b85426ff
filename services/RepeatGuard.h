#pragma once
#include <string>
#include <unordered_map>

namespace mn {

/// Remembers when each key was last accepted, in real time, so that a request repeating it
/// within a short span can be dropped (one sound for many hits in the same instant).
class RepeatGuard {
public:
    /// True when `key` was accepted less than `delta` real seconds ago.
    bool IsRepeat(const std::string& key, float delta) const;
    /// Marks `key` as accepted now.
    void Accept(const std::string& key);
    void Clear() { _lastAccepted.clear(); }

private:
    std::unordered_map<std::string, float> _lastAccepted;  ///< key -> Time::unscaledTime()
};

}  // namespace mn
