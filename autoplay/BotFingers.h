#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace mn {

class GameObject;
class InputSystem;

/// The bot's fingers: they press on-screen buttons named by object path and drag across the
/// screen, as touches queued in the input system (delivered at the start of the next frame),
/// exactly as a person's touches arrive. One finger drags; every held button has its own.
class BotFingers {
public:
    explicit BotFingers(InputSystem& input) : _input(&input) {}

    /// Object path from the scene's root object, e.g. "Main/Player/Gamepad1/Arrows/Up".
    static std::string PathOf(const GameObject& object);

    /// Screen centre of the button at `path` when a finger there would press it: the button is
    /// active, interactable and the topmost widget at its centre. False otherwise.
    bool ButtonCentre(const std::string& path, Vector2& centre) const;
    bool CanPress(const std::string& path) const;

    /// Puts a finger down on the button and lifts it one frame later (a click). False when the
    /// button cannot be pressed now, or a finger already holds it.
    bool Tap(const std::string& path);
    /// Puts a finger down on the button and keeps it there until Release.
    bool Hold(const std::string& path);
    void Release(const std::string& path);
    bool IsHeld(const std::string& path) const;
    /// Lifts every finger that holds a button (taps in progress lift as planned).
    void ReleaseAll();
    size_t heldCount() const { return _held.size(); }

    /// A drag: the finger goes down at `at` and moves by `delta` (pixels, y up) in the same frame.
    void BeginDrag(Vector2 at, Vector2 delta);
    /// The dragging finger moves by `delta`; nothing is queued for a zero movement.
    void DragBy(Vector2 delta);
    void EndDrag();
    bool dragging() const { return _dragging; }
    /// Where the dragging finger is.
    Vector2 dragPosition() const { return _dragAt; }

    /// Call once per frame, before deciding: lifts the fingers of last frame's taps.
    void BeginFrame();

    InputSystem& input() const { return *_input; }

    /// Touch id of the dragging finger; buttons use ids above it.
    static constexpr int DRAG_FINGER = 1;

private:
    struct Finger {
        std::string path;
        int id = 0;
        Vector2 at;
    };
    int FreeId() const;
    void Queue(int id, int phase, Vector2 at);

    InputSystem* _input;
    std::vector<Finger> _held;
    std::vector<Finger> _lifting;  // taps that lift at the next BeginFrame
    bool _dragging = false;
    Vector2 _dragAt;
};

}  // namespace mn
