#include "mechanisms/Activable.h"

#include "core/Game.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void Activable::OnUpdate() {
    if (!automaticMove || _activated) return;
    const Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    // Once per mechanism: levels are rebuilt for every play, so the flag never needs clearing.
    _activated = true;
    AutomaticBehaviour();
}

MN_REGISTER_TYPE(Activable) {
    type.Base<QLBehaviour>()
        .Field("automaticMove", &Activable::automaticMove)
        .Operation("Activate", &Activable::Activate)
        .Operation("Deactivate", &Activable::Deactivate)
        .Operation("AutomaticBehaviour", &Activable::AutomaticBehaviour)
        .Operation("ActivateStep", &Activable::ActivateStep);
}

}  // namespace mn
