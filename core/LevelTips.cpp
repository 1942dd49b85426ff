/*
 * Registers LevelTips and its one field with the type registry.
 */
#include "core/LevelTips.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(LevelTips) { type.Base<QLBehaviour>().Field("suggestedGamepad", &LevelTips::suggestedGamepad); }

}  // namespace mn
