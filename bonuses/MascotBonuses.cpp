/*
 * Writes a log line when either bonus is switched on or off, and registers both types under Bonus;
 * neither keeps any state.
 */
#include "bonuses/MascotBonuses.h"

#include "platform/base/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void Bear::Activate() { Log::Info("bear activated"); }
void Bear::Deactivate() { Log::Info("bear deactivated"); }
void Hotdog::Activate() { Log::Info("hotdog activated"); }
void Hotdog::Deactivate() { Log::Info("hotdog deactivated"); }

MN_REGISTER_TYPE(Bear) { type.Base<Bonus>(); }
MN_REGISTER_TYPE(Hotdog) { type.Base<Bonus>(); }

}  // namespace mn
