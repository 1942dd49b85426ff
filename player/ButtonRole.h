#pragma once

namespace mn {

/// The place of a gamepad button, whatever it does on a given gamepad: the four arrows, the
/// model's six action buttons (numbered as their "PressActionN" triggers) and the extra
/// action. Keys and controller buttons are bound to places, so one key presses whichever
/// button of the current gamepad sits there.
enum class ButtonRole { None, Up, Down, Left, Right, Action1, Action2, Action3, Action4, Action5, Action6, Extra, Count };

}  // namespace mn
