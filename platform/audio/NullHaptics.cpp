/*
 * Appends each pulse with its unscaled time to a list that grows until Clear, and counts pulses by
 * strength.
 */
#include "platform/audio/NullHaptics.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace mn {

void NullHaptics::Pulse(HapticImpact impact) { _pulses.push_back({impact, static_cast<float>(Time::unscaledTime())}); }

int NullHaptics::Count(HapticImpact impact) const {
    return int(std::count_if(_pulses.begin(), _pulses.end(), [&](const Pulsed& p) { return p.impact == impact; }));
}

}  // namespace mn
