/*
 * Connects touch input, the gamepad rig and the hint shown on it to the state of the game. A touch
 * button passes presses on through its own event during play, and the sound component plays the
 * click. The hint follows the rig's look-at constraint every update and destroys itself when play
 * ends.
 */
#include "player/RigParts.h"

#include "platform/animation/LookAtConstraint.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "player/Character.h"
#include "player/Player.h"
#include "services/QLManager.h"

namespace mn {

// ---- CustomButton ------------------------------------------------------------------------

void CustomButton::OnCreate() {
    QLBehaviour::OnCreate();
    Hook();
}

void CustomButton::OnFirstFrame() { Hook(); }

// Runs from both OnCreate and OnFirstFrame, so a Button added between the two is still found.
// `_hooked` keeps the second call from adding another listener, which would raise OnClick twice
// for one press.
void CustomButton::Hook() {
    if (_hooked) return;
    Button* button = gameObject().GetComponent<Button>();
    if (!button) return;
    button->OnPointerDown.AddListener(this, &CustomButton::OnPointerDownHandler);
    _hooked = true;
}

void CustomButton::OnPointerDownHandler() {
    Game* g = game();
    // Outside Playing, or with no game, the press is dropped and not kept for later.
    if (g && g->state() == Game::States::Playing) OnClick.Invoke();
}

// ---- CharacterSound ----------------------------------------------------------------------

void CharacterSound::SoundPushButton() {
    if (QLManager* ql = qlManager())
        ql->soundManager.PlayEffect("ButtonPush", 0.2f, Random::Cosmetic().Range(1.4f, 1.6f), "", 0.03f);
}

// ---- CTA ---------------------------------------------------------------------------------

void CTA::OnCreate() {
    QLBehaviour::OnCreate();
    // The move happens once, at creation; without a player or a rig the hint stays under its own
    // parent.
    if (isInCharacter) {
        Player* p = player();
        if (Character* rig = p ? p->character() : nullptr) transform().SetParent(&rig->transform());
    }
    if (Game* g = game()) g->onStateChange.AddListener(this, &CTA::OnGameState);
}

void CTA::OnGameState(Game::States state) {
    if (state == Game::States::Playing) return;
    if (Scene* scene = gameObject().scene()) scene->Destroy(&gameObject());
}

LookAtConstraint* CTA::RigConstraint() const {
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    return rig ? rig->gameObject().GetComponent<LookAtConstraint>() : nullptr;
}

void CTA::OnFirstFrame() { _lookAtConstraint = RigConstraint(); }

void CTA::OnUpdate() {
    // The reference is checked each update because a change of character takes the old constraint
    // with it.
    if (!_lookAtConstraint.Alive()) _lookAtConstraint = RigConstraint();  // the rig was replaced
    LookAtConstraint* constraint = _lookAtConstraint.Get();
    if (gameObject().childCount() == 0) return;
    // The child is switched and not this object, which stays active and so goes on updating. A
    // missing constraint hides the hint just as a disabled one does.
    gameObject().GetChild(0)->SetActive(constraint && constraint->IsEnabled());
}

MN_REGISTER_TYPE(CustomButton) { type.Base<QLBehaviour>(); }
MN_REGISTER_TYPE(CharacterSound) {
    type.Base<QLBehaviour>().Operation("SoundPushButton", &CharacterSound::SoundPushButton);
}
MN_REGISTER_TYPE(CTA) { type.Base<QLBehaviour>().Field("isInCharacter", &CTA::isInCharacter); }

}  // namespace mn
