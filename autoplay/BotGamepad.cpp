/*
 * Finds the buttons of a gamepad rig and presses them through BotFingers. Refresh walks the rig's
 * objects once and stores the path of each button by its kind; the walking and pressing methods
 * work from those paths, where an empty one means that the rig has no such button. The arrow being
 * walked with is remembered, so asking for the same arrow each frame costs no new touch.
 */
#include "autoplay/BotGamepad.h"

#include <cmath>

#include "autoplay/BotFingers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "player/Character.h"

namespace mn {

namespace {
struct Kind {
    const char* type;
    int arrow;   // index into the arrows, or 0
    int action;  // index into the actions, or -1
};
// Button kinds by their registered names; the power kinds are listed even if a build has none.
constexpr Kind KINDS[] = {
    {"UpArrow", 1, -1},   {"DownArrow", 2, -1}, {"LeftArrow", 3, -1}, {"RightArrow", 4, -1},
    {"BAction1", 0, 0},   {"BAction2", 0, 1},   {"BAction3", 0, 2},   {"BAction4", 0, 3},
    {"BPause", 0, 4},
};
constexpr const char* POWER_KINDS[] = {"BPulse2", "BGenkidama", "BExplodeHEad", "BExplosionHead",
                                       "BAlly", "BAlly2", "BAction5", "CustomButton"};
}  // namespace

void BotGamepad::Refresh(const Character* rig) {
    // A null rig does not return here, so it clears whatever was stored for the last one.
    if (rig == _rig.Get() && rig) return;
    _rig = const_cast<Character*>(rig);
    for (auto& a : _arrows) a.clear();
    for (auto& a : _actions) a.clear();
    _powers.clear();
    _walking = Arrow::None;
    if (!rig) return;
    const TypeRegistry& registry = TypeRegistry::Get();
    _rig->gameObject().VisitDepthFirst([&](GameObject& o) {
        for (const auto& c : o.components()) {
            for (const Kind& k : KINDS) {
                const TypeInfo* info = registry.FindByName(k.type);
                // A kind that is not registered yields no type info and is passed over.
                if (!info || !info->isInstance(*c)) continue;
                const std::string path = BotFingers::PathOf(o);
                // The first match in depth-first order wins and later ones are ignored. Slot 0
                // stays empty, as it stands for Arrow::None.
                if (k.arrow > 0 && _arrows[k.arrow].empty()) _arrows[k.arrow] = path;
                if (k.action >= 0 && _actions[k.action].empty()) _actions[k.action] = path;
            }
            for (const char* name : POWER_KINDS) {
                const TypeInfo* info = registry.FindByName(name);
                if (info && info->isInstance(*c)) _powers.push_back(BotFingers::PathOf(o));
            }
        }
    });
}

Vector3 BotGamepad::LocalMove(Arrow arrow) {
    switch (arrow) {
        case Arrow::Right: return {-1, 0, 0};
        case Arrow::Left: return {1, 0, 0};
        case Arrow::Up: return {0, 0, -1};
        case Arrow::Down: return {0, 0, 1};
        case Arrow::None: break;
    }
    return Vector3::Zero();
}

BotGamepad::Arrow BotGamepad::ArrowFor(Vector3 local) {
    // The inverse of LocalMove. For (0.5, 0, -0.3) the x part is larger and positive, so the
    // answer is Left, which moves along (1, 0, 0). Equal parts go to the x axis, and parts near
    // zero give None.
    if (std::fabs(local.x) < 1e-4f && std::fabs(local.z) < 1e-4f) return Arrow::None;
    if (std::fabs(local.x) >= std::fabs(local.z)) return local.x > 0 ? Arrow::Left : Arrow::Right;
    return local.z > 0 ? Arrow::Down : Arrow::Up;
}

bool BotGamepad::Walk(BotFingers& fingers, Arrow arrow) {
    // The finger is checked as well as the remembered arrow, since it may have been lifted through
    // BotFingers directly.
    if (arrow == _walking && (arrow == Arrow::None || fingers.IsHeld(_arrows[static_cast<int>(arrow)])))
        return true;
    for (int i = 1; i < 5; ++i)
        if (i != static_cast<int>(arrow) && !_arrows[i].empty()) fingers.Release(_arrows[i]);
    // Cleared before the new press, so that a failed Hold leaves no arrow remembered and the next
    // call tries again.
    _walking = Arrow::None;
    if (arrow == Arrow::None) return true;
    const std::string& path = _arrows[static_cast<int>(arrow)];
    if (path.empty() || !fingers.Hold(path)) return false;
    _walking = arrow;
    return true;
}

bool BotGamepad::Has(Action action) const { return !_actions[static_cast<int>(action)].empty(); }

bool BotGamepad::Press(BotFingers& fingers, Action action) {
    const std::string& path = _actions[static_cast<int>(action)];
    return !path.empty() && fingers.Tap(path);
}

}  // namespace mn
