#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace mn {

class BotFingers;
class Character;
class GameObject;

/// The on-screen buttons of the current gamepad rig, found by their kind and pressed by their
/// object paths: the arrows (held to walk the controlled enemy), the action buttons and the
/// power buttons that the rig carries.
class BotGamepad {
public:
    enum class Arrow { None, Up, Down, Left, Right };
    enum class Action { Jump, Slash, Grow, Interact, Pause, Count };

    /// Scans `rig` for its buttons when it is not the rig scanned last (gamepads are replaced
    /// with every level and every gamepad switch).
    void Refresh(const Character* rig);

    /// The enemy's own direction that an arrow moves it along: the right arrow (-1, 0, 0), the
    /// left (1, 0, 0), up (0, 0, -1), down (0, 0, 1); a controlled enemy faces the player.
    static Vector3 LocalMove(Arrow arrow);
    /// The arrow whose move lies closest to `local` (the enemy's own axes; y is ignored).
    static Arrow ArrowFor(Vector3 local);

    /// Holds `arrow` (None: lifts them all), lifting any other arrow first. False when that
    /// arrow cannot be pressed now.
    bool Walk(BotFingers& fingers, Arrow arrow);
    Arrow walking() const { return _walking; }
    /// A click on the action button; false when the rig has none or it cannot be pressed.
    bool Press(BotFingers& fingers, Action action);
    bool Has(Action action) const;
    /// The rig's power buttons (pulses, attraction, exploding heads, energy balls, allies,
    /// meteors...), by object path.
    const std::vector<std::string>& powers() const { return _powers; }
    /// Forgets the arrow held (the fingers were lifted by someone else).
    void Forget() { _walking = Arrow::None; }

private:
    std::string _arrows[5];
    std::string _actions[static_cast<int>(Action::Count)];
    std::vector<std::string> _powers;
    Ref<Character> _rig;
    Arrow _walking = Arrow::None;
};

}  // namespace mn
