/*
 * Applies one active state to a list of target objects, or inverts each one separately, and
 * exposes these calls by name as operations.
 */
#include "player/Indicator.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {

void Indicator::SetAll(bool active) {
    // A reference whose object is gone yields null and is skipped.
    for (const auto& t : targets)
        if (GameObject* o = t.Get()) o->SetActive(active);
}

void Indicator::Toggle() {
    for (const auto& t : targets)
        if (GameObject* o = t.Get()) o->SetActive(!o->activeSelf());
}

MN_REGISTER_TYPE(Indicator) {
    type.Base<QLBehaviour>()
        .Field("targets", &Indicator::targets)
        .Operation("Show", &Indicator::Show)
        .Operation("Hide", &Indicator::Hide)
        .Operation("Toggle", &Indicator::Toggle)
        .Operation("SetAll", &Indicator::SetAll);
}

}  // namespace mn
