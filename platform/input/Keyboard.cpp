#include "platform/input/Keyboard.h"

namespace mn {

void Keyboard::BeginFrame() {
    _down.reset();
    _up.reset();
    auto queue = std::move(_queue);
    _queue.clear();
    for (auto [key, down] : queue) Apply(key, down);
}

void Keyboard::Apply(char key, bool down) {
    const size_t i = Index(key);
    if (down) {
        if (!_held[i]) _down[i] = true;  // key repeat is not a new press
        _held[i] = true;
    } else {
        if (_held[i]) _up[i] = true;
        _held[i] = false;
    }
}

}  // namespace mn
