/*
 * Turns queued key changes into per-frame state and translates between keys and their names.
 * BeginFrame clears the down and up marks but keeps the held ones, then replays the queue in order
 * through Apply, which compares each change with the held state.
 */
#include "platform/input/Keyboard.h"

namespace mn {

namespace {
struct NamedKey {
    char key;
    const char* name;
};
constexpr NamedKey NAMED[] = {{Keyboard::KEY_UP, "UP"},       {Keyboard::KEY_DOWN, "DOWN"},
                              {Keyboard::KEY_LEFT, "LEFT"},   {Keyboard::KEY_RIGHT, "RIGHT"},
                              {Keyboard::KEY_SPACE, "SPACE"}};
}  // namespace

std::string Keyboard::KeyName(char key) {
    for (const NamedKey& n : NAMED)
        if (n.key == key) return n.name;
    return std::string(1, Normalize(key));
}

char Keyboard::KeyFromName(std::string_view name) {
    if (name.size() == 1) return Normalize(name[0]);
    for (const NamedKey& n : NAMED) {
        const std::string_view want = n.name;
        if (want.size() != name.size()) continue;
        bool same = true;
        // The table's names are upper case, so folding the input alone is enough: "up" matches
        // "UP".
        for (size_t i = 0; i < want.size(); ++i) same = same && Normalize(name[i]) == want[i];
        if (same) return n.key;
    }
    return 0;
}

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
        // Releasing a key that was not held leaves no up mark.
        if (_held[i]) _up[i] = true;
        _held[i] = false;
    }
}

}  // namespace mn
