#include "enemies/AIEnemy.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {
MN_REGISTER_TYPE(AIEnemy) { type.Base<QLBehaviour>(); }
}  // namespace mn
