/*
 * Turns trigger contacts into a pressed or released state, moves and recolours the cap to match,
 * and raises the events. OnTriggerStay starts a press while _pressCount is zero, OnTriggerExit
 * lowers the count, and OnUpdate releases a momentary button once the count is back at zero.
 * Activate and Deactivate refuse to act outside play and then leave the state untouched, so the
 * next contact or update tries again.
 */
#include "player/Activator.h"

#include "core/Game.h"
#include "enemies/Enemy.h"
#include "player/Carriable.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "services/QLManager.h"

namespace mn {

MeshRenderer* Activator::Cap() const {
    if (gameObject().childCount() == 0) return nullptr;
    return gameObject().GetChild(0)->GetComponent<MeshRenderer>();
}

bool Activator::Playing() const {
    Game* g = game();
    return g && g->state() == Game::States::Playing;
}

void Activator::OnFirstFrame() {
    // Remembered so that Deactivate can undo the green; without a cap renderer the colour stays
    // white.
    if (MeshRenderer* cap = Cap()) _baseMatColor = cap->material().color;
}

bool Activator::Presses(const Collider& other) const {
    if (other.gameObject().GetComponent<Enemy>()) return true;
    const Carriable* crate = pressedByCrates ? other.gameObject().GetComponent<Carriable>() : nullptr;
    return crate && !crate->carried();
}

void Activator::OnTriggerStay(Collider& other) {
    // Contacts are reported again while a body stays, so a press refused outside play still
    // happens once play starts. The count check stops the repeated reports from pressing again.
    if (Presses(other) && _pressCount == 0) Activate();
}

void Activator::OnTriggerExit(Collider& other) {
    // A crate picked up again has its collider switched off: it leaves as carried.
    const bool crate = pressedByCrates && other.gameObject().GetComponent<Carriable>();
    if (!other.gameObject().GetComponent<Enemy>() && !crate) return;
    // Never below zero: a departure that was never counted (an enemy that arrived outside
    // play, or a second enemy on a pressed button) must not leave the button unpressable.
    if (_pressCount > 0) --_pressCount;
}

void Activator::OnUpdate() {
    if (_pressCount == 0 && _isActivated && isSwitchButton) Deactivate();
}

void Activator::Activate() {
    if (!Playing()) return;
    if (MeshRenderer* cap = Cap()) {
        Material m = cap->material();
        m.color = Color(0, 1, 0, 1);
        cap->SetMaterial(m);
        Tween::KillTarget(cap->transform());  // a release still under way gives way
        Tween::MoveLocalPosition(cap->transform(), {0, PRESSED_HEIGHT, 0}, CAP_TRAVEL_TIME);
    }
    // Set before onActivate, so a handler that asks isActivated() already gets true.
    _isActivated = true;
    ++_pressCount;
    if (QLManager* ql = qlManager())
        ql->soundManager.PlayEffect("ButtonPush", 1.0f, Random::Cosmetic().Range(0.8f, 1.2f), "", 0.03f);
    onActivate.Invoke();
    // An empty group counts as complete, so a lone button raises onAllActivated with each press; a
    // dead reference in the list blocks it. If A, B and C list each other and go down in that
    // order, only C's press finds the other two down, and it then raises the event on all three.
    bool all = true;
    for (const auto& b : associatedButtons)
        if (!b.Alive() || !b->_isActivated) all = false;
    if (!all) return;
    onAllActivated.Invoke();
    // Copy: a handler may change the group.
    const std::vector<Ref<Activator>> group = associatedButtons;
    for (const auto& b : group)
        if (Activator* other = b.Get()) other->onAllActivated.Invoke();
}

void Activator::Deactivate() {
    if (!Playing()) return;
    if (MeshRenderer* cap = Cap()) {
        Tween::KillTarget(cap->transform());
        Tween::MoveLocalPosition(cap->transform(), {0, REST_HEIGHT, 0}, CAP_TRAVEL_TIME);
        Material m = cap->material();
        m.color = _baseMatColor;
        cap->SetMaterial(m);
    }
    // OnUpdate tests this flag, so clearing it makes the release happen once instead of every
    // frame.
    _isActivated = false;
    onDeactivate.Invoke();
}

MN_REGISTER_TYPE(Activator) {
    type.Base<QLBehaviour>()
        .Field("isSwitchButton", &Activator::isSwitchButton)
        .Field("pressedByCrates", &Activator::pressedByCrates)
        .Field("onActivate", &Activator::onActivate)
        .Field("onDeactivate", &Activator::onDeactivate)
        .Field("onAllActivated", &Activator::onAllActivated)
        .Field("associatedButtons", &Activator::associatedButtons)
        .Operation("Activate", &Activator::Activate)
        .Operation("Deactivate", &Activator::Deactivate);
}

}  // namespace mn
