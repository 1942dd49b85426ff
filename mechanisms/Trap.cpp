#include "mechanisms/Trap.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

void Trap::Swing(const Ref<Transform>& door, float roll) {
    Transform* t = door.Get();
    if (!t) return;
    // No earlier swing is stopped: tweens write in the order they were started, so the
    // newest swing has the last word every frame and a close right after an open shuts the doors.
    Tween::RotateLocal(*t, Vector3(0, 0, roll), SWING_TIME, RotateMode::Shortest).SetEase(Ease::OutBounce);
}

void Trap::Open() {
    isClose = false;
    Swing(_rDoor, OPEN_ANGLE);
    Swing(_lDoor, -OPEN_ANGLE);
}

void Trap::Close() {
    isClose = true;
    Swing(_rDoor, 0);
    Swing(_lDoor, 0);
}

MN_REGISTER_TYPE(Trap) {
    type.Base<QLBehaviour>()
        .Field("_rDoor", &Trap::_rDoor)
        .Field("_lDoor", &Trap::_lDoor)
        .Field("isClose", &Trap::isClose)
        .Operation("Open", &Trap::Open)
        .Operation("Close", &Trap::Close);
}

}  // namespace mn
