/*
 * Collects touches and key changes as they are queued and hands them out once per frame, when the
 * scene runs the Input stage hook. Deliver lets the script queue its events, applies key and
 * controller changes, runs the handlers and only then routes the touches, so handlers see fresh
 * key state. Route offers a touch to the interface first and gives the pan recognizer what the
 * interface turns down.
 */
#include "platform/input/InputSystem.h"

#include "platform/ui/UISystem.h"

namespace mn {

namespace {
#ifndef NDEBUG
constexpr bool DEV_KEYS_BY_DEFAULT = true;
#else
constexpr bool DEV_KEYS_BY_DEFAULT = false;
#endif
}  // namespace

InputSystem::InputSystem(Scene& scene)
    : devKeysEnabled(DEV_KEYS_BY_DEFAULT), _scene(scene), _ui(scene.Service<UISystem>()), _pan(_ui) {
    // The hook captures this, so the object must stay at its address for as long as the scene may
    // run it.
    scene.AddStageHook(FrameStage::Input, [this](float dt) { Deliver(dt); });
}

void InputSystem::QueueTouch(const Touch& touch) { _touches.push_back(touch); }

void InputSystem::QueueKey(char key, bool down) { _keyboard.Queue(key, down); }

void InputSystem::CancelAllPointers() {
    _touches.clear();
    _ui.CancelAllPointers();
    _pan.CancelAll();
}

void InputSystem::TapKey(char key) {
    // Both changes apply in the same BeginFrame: a key that was up then reads KeyDown but not
    // KeyHeld, while for a key already held the press counts as a repeat.
    _keyboard.Queue(key, true);
    _keyboard.Queue(key, false);
}

void InputSystem::SetScreenSize(float width, float height) { _ui.SetScreenSize(width, height); }
float InputSystem::screenWidth() const { return _ui.screenWidth(); }
float InputSystem::screenHeight() const { return _ui.screenHeight(); }

void InputSystem::PlayScript(InputScript script) { _script = std::move(script); }

uint64_t InputSystem::frameIndex() const {
    // The frame counter goes up before the input moment of its frame.
    const uint64_t count = _scene.frameCount();
    // During the first delivery the count is already 1, giving 0; once delivery is over, the same
    // 1 names the next frame.
    return _delivering && count > 0 ? count - 1 : count;
}

void InputSystem::Deliver(float dt) {
    _delivering = true;
    const uint64_t frame = frameIndex();
    if (_script) _script->Feed(*this, frame);

    if (_recording) {
        // Must come before BeginFrame, which empties this queue.
        for (auto [key, down] : _keyboard.queued()) {
            ScriptEvent e;
            e.frame = frame;
            e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            e.key = key;
            _recorded.push_back(e);
        }
    }
    _keyboard.BeginFrame();
    _controller.BeginFrame();
    // A handler added while they run starts with the next frame.
    for (size_t i = 0, n = _handlers.size(); i < n; ++i) _handlers[i](dt);

    // Touches queued by the listeners below wait for the next frame.
    std::vector<Touch> touches = std::move(_touches);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _touches.clear();
    for (const Touch& t : touches) {
        if (_recording) {
            ScriptEvent e;
            e.frame = frame;
            e.kind = ScriptEvent::Kind::Touch;
            e.touch = t;
            _recorded.push_back(e);
        }
        Route(t);
    }
    _delivering = false;
}

void InputSystem::Route(const Touch& t) {
    switch (t.phase) {
        case TouchPhase::Began:
            // A finger that goes down again without having lifted lost its lift: end it first.
            _ui.PointerCancel(t.id);
            _pan.TouchCancelled(t.id);
            if (!_ui.PointerDown(t.id, t.position)) _pan.TouchBegan(t.id, t.position);
            break;
        case TouchPhase::Moved:
            if (!_ui.PointerMove(t.id, t.position)) _pan.TouchMoved(t.id, t.position);
            break;
        case TouchPhase::Ended:
            if (!_ui.PointerUp(t.id, t.position)) _pan.TouchEnded(t.id, t.position);
            break;
        case TouchPhase::Cancelled:
            if (!_ui.PointerCancel(t.id)) _pan.TouchCancelled(t.id);
            break;
    }
}

}  // namespace mn
