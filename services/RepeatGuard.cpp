#include "services/RepeatGuard.h"

#include "platform/time/Time.h"

namespace mn {

bool RepeatGuard::IsRepeat(const std::string& key, float delta) const {
    auto it = _lastAccepted.find(key);
    if (it == _lastAccepted.end()) return false;
    const float elapsed = Time::unscaledTime() - it->second;
    // A clock that went back (a new scene restarts time) says nothing about repeats.
    return elapsed >= 0 && elapsed < delta;
}

void RepeatGuard::Accept(const std::string& key) { _lastAccepted[key] = Time::unscaledTime(); }

}  // namespace mn
