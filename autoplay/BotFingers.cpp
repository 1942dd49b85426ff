/*
 * Turns requests to press, hold and drag into touches queued in the input system. A press looks
 * its button up by path, checks that a finger at its centre would reach it, and queues the touch
 * that goes down there. The finger is then kept in one of two lists, so that the lifting touch can
 * reuse its id and its point: held buttons wait for a release, taps wait for the next BeginFrame.
 * The drag needs no list, just a flag, a position and an id of its own.
 */
#include "autoplay/BotFingers.h"

#include <algorithm>

#include "platform/input/InputSystem.h"
#include "platform/input/Touch.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace mn {

std::string BotFingers::PathOf(const GameObject& object) {
    std::string path = object.name;
    for (Transform* p = object.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

bool BotFingers::ButtonCentre(const std::string& path, Vector2& centre) const {
    UISystem& ui = _input->ui();
    // `centre` is written on success alone, so a caller must not read it after false.
    Button* button = ui.FindButton(path);
    if (!button || !button->interactable || !button->IsEnabled() || !button->gameObject().activeInHierarchy())
        return false;
    const Vector2 at = ScreenRectOf(button->gameObject()).center();
    // Covered by another screen: a finger there would press that one instead.
    if (ui.ButtonAt(at) != button) return false;
    centre = at;
    return true;
}

bool BotFingers::CanPress(const std::string& path) const {
    Vector2 at;
    return ButtonCentre(path, at);
}

int BotFingers::FreeId() const {
    // The lowest id from 2 up that neither list uses: with 2 held and 3 lifting it gives 4. Taps
    // still down count too, or two fingers would share an id.
    for (int id = DRAG_FINGER + 1;; ++id) {
        auto used = [id](const Finger& f) { return f.id == id; };
        if (std::none_of(_held.begin(), _held.end(), used) && std::none_of(_lifting.begin(), _lifting.end(), used))
            return id;
    }
}

void BotFingers::Queue(int id, int phase, Vector2 at) {
    Touch t;
    t.id = id;
    t.phase = static_cast<TouchPhase>(phase);
    t.position = at;
    _input->QueueTouch(t);
}

bool BotFingers::Tap(const std::string& path) {
    if (IsHeld(path)) return false;
    for (const Finger& f : _lifting)
        if (f.path == path) return false;
    Vector2 at;
    if (!ButtonCentre(path, at)) return false;
    Finger f{path, FreeId(), at};
    Queue(f.id, static_cast<int>(TouchPhase::Began), at);
    _lifting.push_back(f);
    return true;
}

bool BotFingers::Hold(const std::string& path) {
    // Already held is a success without a new touch, so this can be asked every frame.
    if (IsHeld(path)) return true;
    Vector2 at;
    if (!ButtonCentre(path, at)) return false;
    Finger f{path, FreeId(), at};
    Queue(f.id, static_cast<int>(TouchPhase::Began), at);
    _held.push_back(f);
    return true;
}

void BotFingers::Release(const std::string& path) {
    auto it = std::find_if(_held.begin(), _held.end(), [&](const Finger& f) { return f.path == path; });
    if (it == _held.end()) return;
    // Lifts at the point where the finger went down; the button is not looked up again, so this
    // works even if it is hidden by now.
    Queue(it->id, static_cast<int>(TouchPhase::Ended), it->at);
    _held.erase(it);
}

bool BotFingers::IsHeld(const std::string& path) const {
    return std::any_of(_held.begin(), _held.end(), [&](const Finger& f) { return f.path == path; });
}

void BotFingers::ReleaseAll() {
    for (const Finger& f : _held) Queue(f.id, static_cast<int>(TouchPhase::Ended), f.at);
    _held.clear();
}

void BotFingers::BeginDrag(Vector2 at, Vector2 delta) {
    // Both drags would use the same touch id, so the old one has to end first.
    if (_dragging) EndDrag();
    _dragging = true;
    _dragAt = at;
    Queue(DRAG_FINGER, static_cast<int>(TouchPhase::Began), at);
    DragBy(delta);
}

void BotFingers::DragBy(Vector2 delta) {
    if (!_dragging || delta == Vector2::Zero()) return;
    _dragAt = _dragAt + delta;
    Queue(DRAG_FINGER, static_cast<int>(TouchPhase::Moved), _dragAt);
}

void BotFingers::EndDrag() {
    if (!_dragging) return;
    _dragging = false;
    Queue(DRAG_FINGER, static_cast<int>(TouchPhase::Ended), _dragAt);
}

void BotFingers::BeginFrame() {
    for (const Finger& f : _lifting) Queue(f.id, static_cast<int>(TouchPhase::Ended), f.at);
    _lifting.clear();
}

}  // namespace mn
