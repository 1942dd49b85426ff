/*
 * On its first frame the component schedules its own Delete through Invoke, and Delete asks the
 * scene, if there is one, to destroy the object.
 */
#include "mechanisms/AutoDestroy.h"

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void AutoDestroy::OnFirstFrame() { Invoke("Delete", _delay); }

void AutoDestroy::Delete() {
    if (Scene* scene = gameObject().scene()) scene->Destroy(&gameObject());
}

MN_REGISTER_TYPE(AutoDestroy) {
    type.Base<QLBehaviour>().Field("_delay", &AutoDestroy::_delay).Operation("Delete", &AutoDestroy::Delete);
}

}  // namespace mn
