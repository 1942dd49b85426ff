#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"

namespace mn {

/// A touch button. It takes the touches of the graphics on its object and below it. A press
/// raises `OnPointerDown`; the lift of that finger raises `OnPointerUp` (wherever it lifts,
/// even if the button was switched off meanwhile, so that a held state never sticks), then
/// `onClick` when the finger lifts over the same button and the button is still interactable
/// and active. A button that is not interactable swallows touches and raises nothing.
class Button : public Component {
public:
    bool interactable = true;
    /// Template-wired calls first, then run-time listeners.
    SceneEvent<> onClick;
    Event<> OnPointerDown;
    Event<> OnPointerUp;

    /// Removes the click listeners added at run time; the template's bindings stay.
    void RemoveAllClickListeners() { onClick.RemoveAllListeners(); }
    void SetInteractable(bool value) { interactable = value; }
    /// True while a finger that pressed the button is down (for press feedback).
    bool pressed() const { return _pressCount > 0; }

private:
    friend class UISystem;
    int _pressCount = 0;
};

}  // namespace mn
