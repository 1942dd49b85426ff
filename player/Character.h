#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Animator;
class Map;
class SpriteRenderer;

/// The gamepad rig held in front of the view: buttons, direction pad, hints, and the view.
class Character : public QLBehaviour {
public:
    Ref<GameObject> Action1, Action2, Action3, Action4;
    Ref<GameObject> Arrows;
    std::vector<Ref<GameObject>> CTAs;
    Ref<GameObject> ActionExtra;
    Ref<GameObject> ButtonActionExtra;
    /// Picture on the extra action, set by the bonus that uses it.
    Ref<SpriteRenderer> ActionExtraSprite;
    int level = 1;
    bool unlockable = false;

    /// The rig's animation controller (on the rig's own object), or null.
    Animator* animator() const;
    void SetAnimator(Animator* a);

    /// Shows or hides the extra-action part and its on-screen button.
    void UseExtra(bool use);
    void HideElements(Map* map);
    /// HideElements with the level being played (the form templates and clips call by name).
    void HideElementsOfCurrentMap();
    void ResetPosition();

    void OnFirstFrame() override;

private:
    mutable Ref<Animator> _animator;
};

}  // namespace mn
