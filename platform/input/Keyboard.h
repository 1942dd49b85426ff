#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mn {

/// Key state for the frame. Keys are characters; letters are the same in either case.
/// Presses and releases are queued (by the window, the input file, tests) and take effect
/// together at the start of the next frame's input moment.
class Keyboard {
public:
    /// Keys that are not characters, as the window reports them.
    static constexpr char KEY_UP = 0x11, KEY_DOWN = 0x12, KEY_LEFT = 0x13, KEY_RIGHT = 0x14;
    static constexpr char KEY_SPACE = ' ';

    /// The key as scripts and on-screen hints write it: "UP", "SPACE", or the character ("V").
    static std::string KeyName(char key);
    /// The key a name stands for: one character, or a name as KeyName writes it in any case
    /// ("up", "Space"); 0 when it is neither.
    static char KeyFromName(std::string_view name);

    void Queue(char key, bool down) { _queue.emplace_back(Normalize(key), down); }
    /// Applies the queued changes; `KeyDown`/`KeyUp` then tell what changed in this frame.
    /// A key pressed and released within one frame reads down this frame, not held.
    void BeginFrame();
    /// Applies changes at once, after `BeginFrame` (used by the input system while it delivers).
    void Apply(char key, bool down);

    /// Went down in this frame.
    bool KeyDown(char key) const { return _down[Index(key)]; }
    /// Went up in this frame.
    bool KeyUp(char key) const { return _up[Index(key)]; }
    /// Is down now.
    bool KeyHeld(char key) const { return _held[Index(key)]; }

    /// Queued changes not yet applied.
    const std::vector<std::pair<char, bool>>& queued() const { return _queue; }

    static char Normalize(char key) { return (key >= 'a' && key <= 'z') ? char(key - 'a' + 'A') : key; }

private:
    static size_t Index(char key) { return static_cast<unsigned char>(Normalize(key)); }

    std::bitset<256> _held, _down, _up;
    std::vector<std::pair<char, bool>> _queue;
};

}  // namespace mn
