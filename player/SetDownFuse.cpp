/*
 * Watches the carried flag of the Carriable on the same object and sets off the TNT there after
 * the flag falls from true to false. The fuse lights once; picking the crate up again does not
 * stop it.
 */
#include "player/SetDownFuse.h"

#include "enemies/TNT.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Carriable.h"

namespace mn {

void SetDownFuse::OnCreate() {
    QLBehaviour::OnCreate();
    _carriable = GetComponent<Carriable>();
}

void SetDownFuse::OnUpdate() {
    const Carriable* c = _carriable.Get();
    if (!c || _lit) return;
    const bool carried = c->carried();
    if (_wasCarried && !carried) {
        _lit = true;
        // A delay of 0 or less blows in this same update.
        if (delay > 0) Invoke("Blow", delay);
        else Blow();
    }
    _wasCarried = carried;
}

void SetDownFuse::Blow() {
    if (TNT* tnt = GetComponent<TNT>()) tnt->Destructible();
}

MN_REGISTER_TYPE(SetDownFuse) {
    type.Base<QLBehaviour>().Field("delay", &SetDownFuse::delay).Operation("Blow", &SetDownFuse::Blow);
}

}  // namespace mn
