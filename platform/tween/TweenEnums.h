#pragma once

namespace mn {

/// What a tween does after a pass: start over, play backwards, or carry on from where it ended
/// (each pass adds the same change again).
enum class LoopType { Restart, Yoyo, Incremental };

/// How a rotation tween turns: the short way to the target rotation, or through every degree
/// of the Euler target as written ((0, 720, 0) from rest spins twice).
enum class RotateMode { Shortest, Beyond360 };

}  // namespace mn
