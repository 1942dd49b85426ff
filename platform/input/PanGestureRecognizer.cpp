#include "platform/input/PanGestureRecognizer.h"

#include <algorithm>

#include "platform/ui/UISystem.h"

namespace mn {

float PanGestureRecognizer::screenWidth() const { return _screen->screenWidth(); }
float PanGestureRecognizer::screenHeight() const { return _screen->screenHeight(); }

PanGestureRecognizer::Finger* PanGestureRecognizer::Find(int id) {
    auto it = std::find_if(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.id == id; });
    return it == _fingers.end() ? nullptr : &*it;
}

void PanGestureRecognizer::Forget(int id) {
    std::erase_if(_fingers, [&](const Finger& f) { return f.id == id; });
}

void PanGestureRecognizer::TouchBegan(int id, Vector2 pos) {
    if (Find(id)) TouchCancelled(id);  // its lift was lost
    _fingers.push_back({id, pos, pos});
}

void PanGestureRecognizer::TouchMoved(int id, Vector2 pos) {
    Finger* f = Find(id);
    if (!f) return;
    f->last = pos;
    if (_panFinger == id) {
        const Vector2 delta = pos - _reported;
        if (delta == Vector2::Zero()) return;
        _reported = pos;
        OnPan.Invoke(delta);
        return;
    }
    if (isPanning()) return;  // one pan at a time
    const Vector2 moved = pos - f->anchor;
    if (moved == Vector2::Zero() || moved.Magnitude() <= movementThreshold) return;
    _panFinger = id;
    _reported = pos;
    OnPanBegin.Invoke();
    OnPan.Invoke(moved);
}

void PanGestureRecognizer::TouchEnded(int id, Vector2 pos) {
    // Whatever the finger moved since the last report counts, even without a move event.
    TouchMoved(id, pos);
    Forget(id);
    if (_panFinger == id) EndPan();
}

void PanGestureRecognizer::TouchCancelled(int id) {
    Forget(id);
    if (_panFinger == id) EndPan();
}

void PanGestureRecognizer::CancelAll() {
    _fingers.clear();
    if (_panFinger >= 0) EndPan();
}

void PanGestureRecognizer::EndPan() {
    _panFinger = -1;
    // Fingers still down start any later pan from where they are now, not from where they
    // went down, so the movement made during this pan is not reported twice.
    for (Finger& f : _fingers) f.anchor = f.last;
    OnPanEnd.Invoke();
}

}  // namespace mn
