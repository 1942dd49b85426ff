#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Result.h"
#include "platform/ui/Rect.h"

namespace mn {

/// The command line of the game.
struct Options {
    bool headless = false;
    int64_t frames = -1;  // < 0: until the game ends (window) or a default (headless)
    uint32_t seed = 1;
    std::string dataDir;
    std::string assets;
    std::string input;
    std::string record;
    std::string ads = "simulated";
    std::string ab;
    std::string log;
    std::string scene = "Scenes/Main";
    std::string screenshot;
    int width = 540;
    int height = 1170;
    /// --size was given: the window has that size even if the display is smaller.
    bool sizeGiven = false;
    bool devKeys = false;
    /// Draw with OpenGL ES 3.0, as on a phone, instead of OpenGL 3.3 core.
    bool gles = false;
    /// Margins of the screen, in pixels, that the system covers (--safe-area T,R,B,L).
    ScreenInsets safeArea;
    bool autoplay = false;
    int levels = 0;
    bool botLog = false;
    /// Information lines on the console too (else only warnings and errors).
    bool verbose = false;
    /// Rebuild the level when its files change (level design).
    bool watch = false;
    /// With --autoplay: take the bonus offers (true) or decline them.
    bool botTakesBonuses = true;
    /// Bonuses unlocked before play: key and plays (-1: for good).
    std::vector<std::pair<std::string, int>> bonuses;
    int startLevel = 0;  // > 0: stored as the level to play before the scene starts
    int startGamepad = 0;  // > 0: stored as the gamepad level (which rig) before the scene starts
    bool help = false;

    /// Reads argv; a bad argument gives an error that says which and why.
    static Result<Options> Parse(int argc, char** argv);
    static const char* Usage();
};

}  // namespace mn
