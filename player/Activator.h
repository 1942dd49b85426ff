#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/math/Color.h"
#include "platform/scene/Event.h"

namespace mn {

class MeshRenderer;

/// A button on the floor, pressed by an enemy standing in its trigger volume. A momentary
/// button (isSwitchButton) comes up again once nobody stands on it; a latching one stays
/// down. Buttons of a group raise onAllActivated once all of them are down. The object's
/// first child is the cap that turns green and sinks.
class Activator : public QLBehaviour {
public:
    static constexpr float PRESSED_HEIGHT = -0.042f;
    static constexpr float REST_HEIGHT = 0.041f;
    static constexpr float CAP_TRAVEL_TIME = 0.25f;

    bool isSwitchButton = false;
    /// Also pressed by a loose object that can be carried (a crate set down on it), not only
    /// by an enemy. Off by default.
    bool pressedByCrates = false;
    SceneEvent<> onActivate;
    SceneEvent<> onDeactivate;
    SceneEvent<> onAllActivated;
    /// The other members of this button's group.
    std::vector<Ref<Activator>> associatedButtons;

    bool isActivated() const { return _isActivated; }
    int pressCount() const { return _pressCount; }

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    virtual void Activate();
    virtual void Deactivate();

    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    MeshRenderer* Cap() const;
    bool Playing() const;
    /// Whether `other` is a body that weighs on the button.
    bool Presses(const Collider& other) const;

    Color _baseMatColor = Color::White();
    int _pressCount = 0;
    bool _isActivated = false;
};

}  // namespace mn
