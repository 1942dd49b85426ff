#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// The enemy's AI: chases the viewpoint and attacks in reach once enabled.
class AIEnemy : public QLBehaviour {};

}  // namespace mn
