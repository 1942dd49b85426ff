#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Map;

/// The gamepad rig held in front of the view: buttons, direction pad, hints, and the view.
class Character : public QLBehaviour {
public:
    Ref<GameObject> Action1, Action2, Action3, Action4;
    Ref<GameObject> Arrows;
    std::vector<Ref<GameObject>> CTAs;
    Ref<GameObject> ActionExtra;
    Ref<GameObject> ButtonActionExtra;
    int level = 1;
    bool unlockable = false;

    /// Shows or hides the extra-action part and its on-screen button.
    void UseExtra(bool use);
    void HideElements(Map* map);
    void ResetPosition();
};

}  // namespace mn
