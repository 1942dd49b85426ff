#include "core/Cam.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {
MN_REGISTER_TYPE(Cam) { type.Base<QLBehaviour>(); }
}  // namespace mn
