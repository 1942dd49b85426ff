#pragma once
#include "core/QLBehaviour.h"
#include "platform/scene/Transform.h"

namespace mn {

/// A two-door trap in the floor: the doors swing down to open and bounce shut to close.
class Trap : public QLBehaviour {
public:
    static constexpr float SWING_TIME = 0.5f;
    /// Roll of the right door when open; the left door turns the other way.
    static constexpr float OPEN_ANGLE = 90.f;

    Ref<Transform> _rDoor;
    Ref<Transform> _lDoor;
    /// Whether the doors are shut; written by Open and Close.
    bool isClose = true;

    void Open();
    void Close();

private:
    static void Swing(const Ref<Transform>& door, float roll);
};

}  // namespace mn
