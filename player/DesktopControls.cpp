/*
 * Plays keyboard and controller input as touches on the on-screen buttons, so both follow the same
 * path as a finger. Handle runs in the input step and gives every key, pad button and stick
 * direction its own pointer number, a base plus its table index. Press finds the button for a role
 * and puts that pointer down on it, and Lift raises it at the point remembered in _down. The right
 * stick becomes a drag for the pan recogniser. Separately, OnUpdate labels the buttons for the
 * device in _device.
 */
#include "player/DesktopControls.h"

#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/GamePause.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keyboard.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/Buttons.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

namespace {

// Several keys may share a role. The row index becomes part of the pointer number, so W (row 0)
// and the up key (row 1) act as two different fingers on the same button.
struct KeyBinding {
    char key;
    ButtonRole role;
};
// The first key of a place is the one its hint names.
constexpr KeyBinding KEYS[] = {
    {'W', ButtonRole::Up},        {Keyboard::KEY_UP, ButtonRole::Up},       {'S', ButtonRole::Down},
    {Keyboard::KEY_DOWN, ButtonRole::Down}, {'A', ButtonRole::Left},   {Keyboard::KEY_LEFT, ButtonRole::Left},
    {'D', ButtonRole::Right},     {Keyboard::KEY_RIGHT, ButtonRole::Right}, {' ', ButtonRole::Action1},
    {'1', ButtonRole::Action1},   {'Q', ButtonRole::Action2},               {'2', ButtonRole::Action2},
    {'E', ButtonRole::Action3},   {'3', ButtonRole::Action3},               {'R', ButtonRole::Action4},
    {'4', ButtonRole::Action4},   {'F', ButtonRole::Action5},               {'5', ButtonRole::Action5},
    {'G', ButtonRole::Action6},   {'6', ButtonRole::Action6},               {'C', ButtonRole::Extra},
};

struct PadBinding {
    ControllerButton button;
    ButtonRole role;
};
// These ten rows use pointer offsets 0 to 9, and the analog inputs follow from 10. Extra is
// missing here because the right trigger serves it through ANALOG.
constexpr PadBinding PAD[] = {
    {ControllerButton::A, ButtonRole::Action1},           {ControllerButton::B, ButtonRole::Action2},
    {ControllerButton::X, ButtonRole::Action3},           {ControllerButton::Y, ButtonRole::Action4},
    {ControllerButton::LeftShoulder, ButtonRole::Action5}, {ControllerButton::RightShoulder, ButtonRole::Action6},
    {ControllerButton::DpadUp, ButtonRole::Up},           {ControllerButton::DpadDown, ButtonRole::Down},
    {ControllerButton::DpadLeft, ButtonRole::Left},       {ControllerButton::DpadRight, ButtonRole::Right},
};

/// The stick directions and the trigger that act as buttons, in the order of `_analogHeld`.
constexpr ButtonRole ANALOG[] = {ButtonRole::Up, ButtonRole::Down, ButtonRole::Left, ButtonRole::Right,
                                 ButtonRole::Extra};

// ShowHints finds a hint it made earlier by this name; a different name in either place would add
// a new hint at every refresh.
constexpr const char* HINT_NAME = "InputHint";

}  // namespace

void DesktopControls::OnCreate() {
    QLBehaviour::OnCreate();
    Scene* scene = gameObject().scene();
    if (!scene) return;
    InputSystem& input = scene->Service<InputSystem>();
    // Run in the input moment, like touches: the handler outlives nothing, it asks for us.
    Ref<DesktopControls> self(this);
    input.AddInputHandler([self, &input](float dt) {
        if (DesktopControls* c = self.Get(); c && c->IsEnabled()) c->Handle(input, dt);
    });
}

void DesktopControls::Handle(InputSystem& input, float dt) {
    const Keyboard& keys = input.keyboard();
    for (size_t i = 0; i < std::size(KEYS); ++i) {
        const int pointer = KEY_POINTER + int(i);
        // Down is tested before up, so a key that reports both in one pass is still pressed and
        // then lifted.
        if (keys.KeyDown(KEYS[i].key)) {
            _device = Device::Keyboard;
            Press(input, pointer, KEYS[i].role);
        }
        if (keys.KeyUp(KEYS[i].key)) Lift(input, pointer);
    }

    const Controller& pad = input.controller();
    if (pad.changed() && pad.connected()) _device = Device::Controller;
    // Losing the controller clears the hints only if they were for the controller; a keyboard
    // player keeps theirs.
    if (pad.changed() && !pad.connected() && _device == Device::Controller) _device = Device::None;
    for (size_t i = 0; i < std::size(PAD); ++i) {
        const int pointer = PAD_POINTER + int(i);
        if (pad.ButtonDown(PAD[i].button)) Press(input, pointer, PAD[i].role);
        if (pad.ButtonUp(PAD[i].button)) Lift(input, pointer);
    }
    const Vector2 left = pad.LeftStick();
    // Same order as ANALOG, with signs chosen so that a push towards a direction is positive. A
    // stick at x -0.8, y 0.1 reads 0.8 for Left, -0.8 for Right and 0.1 for Up. A diagonal push
    // can hold two arrows at once.
    const float travel[] = {left.y, -left.y, -left.x, left.x, pad.Axis(ControllerAxis::RightTrigger)};
    for (size_t i = 0; i < std::size(ANALOG); ++i) {
        // Numbered after the PAD rows, so the stick's Up (offset 10) and the d-pad's Up (offset 6)
        // do not lift each other.
        const int pointer = PAD_POINTER + int(std::size(PAD) + i);
        bool& held = _analogHeld[i];
        // Pressing and lifting have separate thresholds. With the lift limit below the press
        // limit, a stick trembling between them keeps its state instead of pressing again and
        // again.
        if (!held && travel[i] >= STICK_PRESS) {
            held = true;
            Press(input, pointer, ANALOG[i]);
        } else if (held && travel[i] < STICK_LIFT) {
            held = false;
            Lift(input, pointer);
        }
    }
    Aim(input, pad, dt);

    // Start pauses a level in play and resumes it, as the pause screen's buttons do.
    if (pad.ButtonDown(ControllerButton::Start)) {
        if (GamePause::IsPaused()) GamePause::Resume();
        else if (Game* g = game(); g && g->state() == Game::States::Playing) GamePause::Pause(GamePause::Cause::Player);
    }
}

// Keeps one imaginary finger on the pan recogniser: it begins when the stick leaves the dead zone,
// moves while the stick stays out, and ends at its last point when the stick returns. The frame
// that begins the drag does not move it yet.
void DesktopControls::Aim(InputSystem& input, const Controller& pad, float dt) {
    PanGestureRecognizer& pan = input.pan();
    const Vector2 stick = pad.RightStick();
    const float tilt = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (!_aiming) {
        if (tilt < STICK_DEAD) return;
        // A drag that starts mid-screen: only its movement counts, so where it starts does not.
        _aiming = true;
        _aimAt = {input.screenWidth() * 0.5f, input.screenHeight() * 0.5f};
        pan.TouchBegan(AIM_POINTER, _aimAt);
        return;
    }
    if (tilt < STICK_DEAD) {
        _aiming = false;
        pan.TouchEnded(AIM_POINTER, _aimAt);
        return;
    }
    // Past the dead zone the speed grows from nothing to full tilt.
    const float speed = (tilt - STICK_DEAD) / (1 - STICK_DEAD) / tilt * AIM_SPEED * input.screenHeight();
    // Dividing by tilt in the speed leaves only the direction of the stick vector here. With a
    // dead zone of 0.2, for instance, a tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, half of
    // AIM_SPEED in screen heights per second. Using the height and dt keeps the feel the same at
    // any resolution and frame rate.
    _aimAt = _aimAt + Vector2{stick.x, stick.y} * (speed * dt);
    pan.TouchMoved(AIM_POINTER, _aimAt);
}

// Searches the scene at each press, since buttons come and go with the rig. None is refused
// because it is the default role of a BAction and would match buttons that have no place.
Button* DesktopControls::FindButton(ButtonRole role) const {
    Scene* scene = gameObject().scene();
    if (!scene || role == ButtonRole::None) return nullptr;
    Button* found = nullptr;
    for (BAction* a : scene->FindComponents<BAction>(false)) {
        // Two buttons can share a role, as BAction4 and BPause do; the active and enabled one gets
        // the press.
        if (a->Role() != role || !a->IsEnabled() || !a->gameObject().activeInHierarchy()) continue;
        Button* b = a->gameObject().GetComponent<Button>();
        if (!b) continue;
        // The current rig's button comes first; any other one of the place will do.
        Player* p = player();
        GameObject* rig = p && p->character() ? &p->character()->gameObject() : nullptr;
        if (rig && a->transform().IsChildOf(rig->transform())) return b;
        if (!found) found = b;
    }
    return found;
}

void DesktopControls::Press(InputSystem& input, int pointer, ButtonRole role) {
    Button* button = FindButton(role);
    // With no button to press, nothing enters _down, so the later Lift of this pointer does
    // nothing.
    if (!button) return;
    UISystem& ui = input.ui();
    const Vector2 at = ScreenRectOf(button->gameObject()).center();
    // The same finger pressing again without a lift: the earlier press ends first, as for touches.
    ui.PointerCancel(pointer);
    ui.PointerDown(pointer, at);
    // The point is kept because the button may have moved or gone by the time the key is lifted.
    _down[pointer] = at;
}

void DesktopControls::Lift(InputSystem& input, int pointer) {
    auto it = _down.find(pointer);
    if (it == _down.end()) return;
    input.ui().PointerUp(pointer, it->second);
    _down.erase(it);
}

const char* DesktopControls::HintText(ButtonRole role, Device device) {
    if (device == Device::Keyboard) {
        // The search ends at the first row with the role, so Up gives W and Action1 gives SPACE. A
        // first key without a case below gives an empty text, which means no hint.
        for (const KeyBinding& k : KEYS)
            if (k.role == role) {
                switch (k.key) {
                    case ' ': return "SPACE";
                    case 'W': return "W";
                    case 'S': return "S";
                    case 'A': return "A";
                    case 'D': return "D";
                    case 'Q': return "Q";
                    case 'E': return "E";
                    case 'R': return "R";
                    case 'F': return "F";
                    case 'G': return "G";
                    case 'C': return "C";
                    default: return "";
                }
            }
        return "";
    }
    if (device == Device::Controller) {
        // The sticks and the trigger come before the table: the arrows are named after the left
        // stick although the d-pad works too, and Extra has no row in PAD.
        switch (role) {
            case ButtonRole::Up:
            case ButtonRole::Down:
            case ButtonRole::Left:
            case ButtonRole::Right: return "LS";
            case ButtonRole::Extra: return "RT";
            default: break;
        }
        for (const PadBinding& b : PAD)
            if (b.role == role) return Controller::ButtonName(b.button);
    }
    return "";
}

void DesktopControls::OnUpdate() {
    // Buttons come and go with rigs and bonuses: the hints are looked over a few times a second.
    if (_device == _hintsShown && _device == Device::None) return;
    // A change of device refreshes at once; otherwise the counter lets every tenth update through.
    // A change to None passes here once, which hides the hints, and after that the line above
    // returns early.
    if (_device == _hintsShown && --_hintRefresh > 0) return;
    _hintRefresh = 10;
    ShowHints();
    _hintsShown = _device;
}

void DesktopControls::ShowHints() {
    Scene* scene = gameObject().scene();
    if (!scene) return;
    for (BAction* a : scene->FindComponents<BAction>(false)) {
        GameObject& o = a->gameObject();
        if (!o.GetComponent<Button>()) continue;
        const std::string text = HintText(a->Role(), _device);
        GameObject* hint = o.FindChild(HINT_NAME);
        if (text.empty()) {
            // Hidden rather than destroyed, so the same object serves again when a device is back
            // in use.
            if (hint && hint->activeSelf()) hint->SetActive(false);
            continue;
        }
        if (!hint) {
            hint = scene->CreateObject(HINT_NAME, &o);
            auto* r = hint->AddComponent<UIRect>();
            // Anchors and pivot share the top left corner, so the hint sits 12 units inside that
            // corner of the button.
            r->anchorMin = r->anchorMax = r->pivot = {0, 1};
            r->anchoredPosition = {12, -12};
            auto* back = hint->AddComponent<Image>();
            back->sprite = "rounded";
            back->color = Color(0.05f, 0.06f, 0.08f, 0.78f);
            // The hint lies over the button and must not catch the pointer meant for it.
            back->raycastTarget = false;
            GameObject* label = scene->CreateObject("Label", hint);
            auto* lr = label->AddComponent<UIRect>();
            // Stretched over the whole backing, so the label follows when the width changes below.
            lr->anchorMin = {0, 0};
            lr->anchorMax = {1, 1};
            auto* t = label->AddComponent<Text>();
            t->fontSize = 40;
            t->color = Color::White();
        }
        // The width follows the text at every refresh, as the device may have changed: W gives 58,
        // LS 88 and SPACE 178.
        if (auto* r = hint->GetComponent<UIRect>()) r->sizeDelta = {28.0f + 30.0f * float(text.size()), 60};
        if (GameObject* label = hint->FindChild("Label"))
            if (auto* t = label->GetComponent<Text>()) t->text = text;
        if (!hint->activeSelf()) hint->SetActive(true);
    }
}

MN_REGISTER_TYPE(DesktopControls) { type.Base<QLBehaviour>(); }

}  // namespace mn
