#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Argument.h"

namespace mn {

/// A call made by a clip at one moment of its timeline: every component on the animator's
/// object whose registered type has an operation of this name receives it.
struct KeyFrameEvent {
    /// Seconds from the start of the clip, in [0, length].
    float time = 0;
    std::string operation;
    /// None, or one float, int, bool or string, converted to the operation's own kind.
    Argument argument;
};

/// Which local value of a child's transform a curve drives.
enum class CurveProperty { Position, Rotation, Scale };

struct CurveKey {
    float time = 0;
    /// Local position, local Euler angles in degrees, or local scale.
    Vector3 value;
};

/// Keyed values of one property of one object below the animator, linear between keys and
/// held flat before the first key and after the last.
struct AnimationCurve {
    /// Names from the animator's object down ("Arrows/Up"); empty for the object itself.
    std::string path;
    CurveProperty property = CurveProperty::Position;
    /// Keys are offsets from the object's rest placement (position added, Euler angles turned
    /// after the rest rotation, scale multiplied) rather than absolute local values. Lets a
    /// controller move "the button down by 1 cm" without knowing where the model puts it.
    bool relative = false;
    /// At least one key, in increasing time order.
    std::vector<CurveKey> keys;

    Vector3 Evaluate(float time) const;
};

/// The motion a state plays: its length, whether it loops, its key-frame calls and curves.
struct AnimationClip {
    /// Seconds; always > 0.
    float length = 1;
    bool loop = false;
    /// Sorted by time.
    std::vector<KeyFrameEvent> events;
    std::vector<AnimationCurve> curves;

    /// Clip time (seconds) reached `elapsed` seconds after the state started: wrapped for a
    /// looping clip, held at the end for a one-shot clip.
    float ClipTime(double elapsed) const;
};

}  // namespace mn
