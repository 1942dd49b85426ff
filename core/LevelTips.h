#pragma once
#include <string>

#include "core/QLBehaviour.h"

namespace mn {

/// Advice a level's designer gives on how the level is best played, placed on the map's root:
/// the special gamepad whose powers the level rewards ("Special1" to "Special4"), or none.
class LevelTips : public QLBehaviour {
public:
    std::string suggestedGamepad;
};

}  // namespace mn
