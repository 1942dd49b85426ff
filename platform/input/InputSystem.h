#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/input/Controller.h"
#include "platform/input/InputScript.h"
#include "platform/input/Keyboard.h"
#include "platform/input/PanGestureRecognizer.h"
#include "platform/input/Touch.h"
#include "platform/scene/Scene.h"

namespace mn {

class UISystem;

/// Touches and keys of a scene: `scene.Service<InputSystem>()`. Touches and key changes are
/// queued (by the window, the input file, tests, the autoplay bot) and delivered in the input
/// moment at the start of the next frame, in the order queued: a touch that goes down on a
/// widget belongs to the interface until it lifts; every other touch feeds the pan gesture.
class InputSystem : public SceneService {
public:
    explicit InputSystem(Scene& scene);

    /// Development shortcuts (gamepad switching, the enemy key): on by default in debug builds,
    /// and set by the program's --dev-keys option.
    bool devKeysEnabled;

    void QueueTouch(const Touch& touch);
    void QueueKey(char key, bool down);
    /// Lifts every finger and widget press now, without clicks (the game lost the focus, so
    /// their lifts will never come); touches still queued are dropped.
    void CancelAllPointers();
    /// A press and release within one frame.
    void TapKey(char key);

    /// The key went down in this frame.
    bool KeyDown(char key) const { return _keyboard.KeyDown(key); }
    bool KeyHeld(char key) const { return _keyboard.KeyHeld(key); }
    /// Like KeyDown, but false unless development keys are enabled.
    bool DevKeyDown(char key) const { return devKeysEnabled && _keyboard.KeyDown(key); }
    Keyboard& keyboard() { return _keyboard; }
    /// The game controller: the window queues its changes, tests may too.
    Controller& controller() { return _controller; }
    const Controller& controller() const { return _controller; }

    /// Work run in every input moment once this frame's key and controller changes apply and
    /// before the frame's touches are routed (it may press widgets and feed the pan gesture):
    /// the game turns keys and controller buttons into presses of its own buttons there. Its
    /// argument is the frame's unscaled delta in seconds.
    void AddInputHandler(std::function<void(float)> handler) { _handlers.push_back(std::move(handler)); }

    /// The one-finger drag of the game (threshold 0 unless changed).
    PanGestureRecognizer& pan() { return _pan; }
    UISystem& ui() { return _ui; }
    Scene& scene() { return _scene; }

    /// Screen size in pixels (kept by the interface, which lays out the screens for it).
    void SetScreenSize(float width, float height);
    float screenWidth() const;
    float screenHeight() const;

    /// Plays a script: each input moment first queues the script's events due in that frame.
    void PlayScript(InputScript script);
    const InputScript* script() const { return _script ? &*_script : nullptr; }

    /// From now on, every touch and key change delivered is kept with its frame
    /// (InputScript::ToJson writes them as a file that replays them).
    void StartRecording() { _recording = true; }
    const std::vector<ScriptEvent>& recorded() const { return _recorded; }

    /// Index of the frame running (0 for the first); outside a frame, of the next one.
    uint64_t frameIndex() const;
    size_t queuedTouches() const { return _touches.size(); }

private:
    void Deliver(float dt);
    void Route(const Touch& touch);

    Scene& _scene;
    UISystem& _ui;
    PanGestureRecognizer _pan;
    Keyboard _keyboard;
    Controller _controller;
    std::deque<std::function<void(float)>> _handlers;  // adding keeps the running one in place
    std::vector<Touch> _touches;
    std::optional<InputScript> _script;
    bool _recording = false;
    bool _delivering = false;
    std::vector<ScriptEvent> _recorded;
};

}  // namespace mn
