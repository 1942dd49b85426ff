#pragma once
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/scene/Event.h"

namespace mn {

class UISystem;

/// The one-finger drag. Fed with the touches that no widget took; one pan at a time: the
/// first free finger that moves further than `movementThreshold` pans, until it lifts.
/// Reports begin, each move with the movement in pixels since the last report (y up), and
/// end; the reported movements of a pan add up to the finger's whole movement.
class PanGestureRecognizer {
public:
    explicit PanGestureRecognizer(const UISystem& screen) : _screen(&screen) {}

    /// Pixels a finger must move from where it went down before its pan begins; 0: the
    /// first movement begins it.
    float movementThreshold = 0;

    Event<> OnPanBegin;
    /// Movement in pixels since the last report, y up.
    Event<Vector2> OnPan;
    Event<> OnPanEnd;

    bool isPanning() const { return _panFinger >= 0; }
    /// Id of the panning finger, or -1.
    int fingerId() const { return _panFinger; }
    /// Where the panning finger is now (last report).
    Vector2 position() const { return _reported; }
    float screenWidth() const;
    float screenHeight() const;
    /// Fingers down that no widget took, panning or not.
    size_t fingerCount() const { return _fingers.size(); }

    void TouchBegan(int id, Vector2 pos);
    void TouchMoved(int id, Vector2 pos);
    /// A finger lifted: its movement since the last report is reported before the end.
    void TouchEnded(int id, Vector2 pos);
    /// A finger was taken away: the pan ends without a last movement.
    void TouchCancelled(int id);
    /// Every finger is taken away: a pan ends without a last movement.
    void CancelAll();

private:
    struct Finger {
        int id;
        Vector2 anchor;  // where a pan of this finger would start from
        Vector2 last;
    };
    Finger* Find(int id);
    void Forget(int id);
    void EndPan();

    const UISystem* _screen;
    std::vector<Finger> _fingers;
    int _panFinger = -1;
    Vector2 _reported;
};

}  // namespace mn
