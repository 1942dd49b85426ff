/*
 * Turns the command line into an Options value or into the first error found. Parse walks the
 * arguments once; three local helpers read a text value, a bare flag or a bounded number, and
 * options with a format of their own check it in their branch. Checks here concern the text alone:
 * whether files, scenes or bonus keys exist is tested later by App::Prepare. Combinations are not
 * checked either, so --levels without --autoplay is accepted.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace mn {

// The defaults and ranges in this text are written by hand and not taken from the parser. A change
// in Parse, such as the 2 plays that --bonus gives by default, has to be repeated here.
const char* Options::Usage() {
    return "usage: marionette [options]   (an option's value may also follow '=': --frames=5)\n"
           "  --headless          no window: null renderer and audio, fixed frame time\n"
           "  --frames N          stop after N frames\n"
           "  --seed S            seed of the random source (default 1)\n"
           "  --data-dir DIR      folder of stored settings and analytics (default: the\n"
           "                      MARIONETTE_DATA_DIR environment variable, else\n"
           "                      $XDG_DATA_HOME/marionette)\n"
           "  --assets DIR        resource root\n"
           "  --scene TEMPLATE    template to load as the scene (default Scenes/Main)\n"
           "  --input FILE        timed input events to play (JSON)\n"
           "  --record FILE       write every input event with its frame (JSON)\n"
           "  --ads none|simulated  advertisements unavailable or simulated\n"
           "  --ab GROUP[,GROUP]  A/B test groups of this player\n"
           "  --log FILE          write the log to FILE, information lines included\n"
           "  --verbose           show information lines on the console too (warnings and\n"
           "                      errors are always shown)\n"
           "  --size WxH          window (or picture) size (default 540x1170)\n"
           "  --safe-area T,R,B,L screen margins in pixels (top, right, bottom, left) that a notch,\n"
           "                      rounded corners or a home bar cover: no button goes there\n"
           "  --screenshot FILE   save the last frame as PNG (with --frames N: after frame N;\n"
           "                      headless: drawn off screen with OpenGL)\n"
           "  --gles              draw with OpenGL ES 3.0 (as phones do) instead of OpenGL 3.3\n"
           "  --autoplay          the game plays itself\n"
           "  --levels N          with --autoplay: play N levels, then stop\n"
           "  --bot-log           with --autoplay: log what the bot decides (on the console,\n"
           "                      with the other information lines)\n"
           "  --bot-bonuses take|decline  with --autoplay: accept the bonus offers by watching\n"
           "                      the rewarded advertisement (default take), or decline them\n"
           "  --level N           store level N before starting (play a given level)\n"
           "  --gamepad N         store gamepad level N before starting (its rig: 1 to 3)\n"
           "  --bonus KEY[:N]     unlock bonus KEY for N plays (default 2; -1 for good) before\n"
           "                      play; repeatable. Bonuses: LaserLink Lightning Meteor BlackHole\n"
           "                      SpikeBall Bear Hotdog\n"
           "  --dev-keys          development keys V, B, N, K\n"
           "  --watch             rebuild the level when its file or a template it uses changes\n"
           "  -h, --help          this text\n"
           "in the window: F3 shows frame times, F12 saves screenshot-NNN.png in the data folder\n"
           "exit status: 0 done; 1 a level lost or not played, a screenshot not saved, a map that\n"
           "  cannot be built, or stored settings that could not be saved; 2 bad options or inputs\n"
           "  (including --record and --screenshot files that cannot be written)\n"
           "controls: drag (mouse or finger) aims the laser; the gamepad's buttons can be touched, or\n"
           "  keys:       W A S D or arrows walk, Space jump (1st action), Q E R F G the 2nd to 6th\n"
           "              action (or 1-6), C the extra action, Escape pauses\n"
           "  controller: left stick or D-pad walks, right stick aims, A B X Y the 1st to 4th action,\n"
           "              LB RB the 5th and 6th, right trigger the extra action, Start pauses\n"
           "  the buttons then show the key or controller button that presses them\n";
}

// Accepts a decimal number only if it fills the whole string: "12x" fails because parsing stops at
// the x, and an empty string, a leading space or plus sign, or a number too large for 64 bits
// fails too. After a failure `out` may still have changed ("12x" leaves 12 in it), so callers must
// look at the result first.
static bool ParseInt(const char* s, int64_t& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

Result<Options> Options::Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // Every option with a value takes it as the next argument or after '=' (--frames=5).
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so --log=a=b gives the value "a=b". Arguments without the
        // leading "--" are left whole.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Takes the inline value if there is one, else the next argument, and then moves `i` on so
        // that the loop does not read that argument as an option. The next argument is taken
        // whatever it looks like, even with leading dashes. An empty value, as in --frames=, is
        // refused.
        auto value = [&](std::string& out) -> Result<void> {
            if (inlineValue) out = *inlineValue;
            else if (i + 1 >= argc) return Error{"option " + arg + " needs a value"};
            else out = argv[++i];
            if (out.empty()) return Error{"option " + arg + " needs a non-empty value"};
            return {};
        };
        // A flag refuses an inline value, so --headless=1 is an error and does not pass as "on".
        auto flag = [&](bool& out) -> Result<void> {
            if (inlineValue) return Error{"option " + arg + " takes no value"};
            out = true;
            return {};
        };
        // Both bounds are inclusive. They also keep the narrowing casts in the branches below
        // exact: --seed ends at UINT32_MAX, the level numbers at 100000. --frames starts at 0
        // because App::RunHeadless reads a negative count as "not given".
        auto number = [&](int64_t& out, int64_t min, int64_t max) -> Result<void> {
            std::string text;
            if (auto r = value(text); !r) return r;
            if (!ParseInt(text.c_str(), out) || out < min || out > max)
                return Error{"option " + arg + ": '" + text + "' is not a number from " + std::to_string(min) +
                             " to " + std::to_string(max)};
            return {};
        };
        // Starts as success; a branch puts its error here and the test at the end of the loop
        // returns it. Branches may store a field before that test, which does no harm because a
        // failed parse drops the whole Options.
        Result<void> r;
        int64_t n = 0;
        if (arg == "--headless") r = flag(o.headless);
        else if (arg == "--dev-keys") r = flag(o.devKeys);
        else if (arg == "--gles") r = flag(o.gles);
        else if (arg == "--autoplay") r = flag(o.autoplay);
        else if (arg == "--bot-log") r = flag(o.botLog);
        else if (arg == "--watch") r = flag(o.watch);
        else if (arg == "--verbose") r = flag(o.verbose);
        else if (arg == "--help" || arg == "-h") r = flag(o.help);
        else if (arg == "--frames") { r = number(n, 0, INT64_MAX); o.frames = n; }
        else if (arg == "--seed") { r = number(n, 0, UINT32_MAX); o.seed = static_cast<uint32_t>(n); }
        else if (arg == "--levels") { r = number(n, 1, 100000); o.levels = static_cast<int>(n); }
        else if (arg == "--level") { r = number(n, 1, 100000); o.startLevel = static_cast<int>(n); }
        else if (arg == "--gamepad") { r = number(n, 1, 100000); o.startGamepad = static_cast<int>(n); }
        else if (arg == "--bot-bonuses") {
            std::string text;
            r = value(text);
            // Testing `r` first keeps the more exact message about a missing value from being
            // replaced by this one.
            if (r && text != "take" && text != "decline") r = Error{"option --bot-bonuses: expected take or decline"};
            o.botTakesBonuses = text == "take";
        } else if (arg == "--bonus") {
            std::string text;
            r = value(text);
            // Without a colon, find gives npos and the substr below takes the whole text as the
            // key. "Lightning:3" has its colon at index 9, which gives the key "Lightning" and 3
            // plays; "Meteor" keeps the 2 plays set below.
            const size_t colon = text.find(':');
            std::string key = text.substr(0, colon);
            int64_t plays = 2;
            if (r && (key.empty() || (colon != std::string::npos &&
                                      (!ParseInt(text.substr(colon + 1).c_str(), plays) || plays < -1 || plays == 0 ||
                                       plays > 100000))))
                r = Error{"option --bonus: expected KEY or KEY:N with N from 1 to 100000, or -1 for good, not '" +
                          text + "'"};
            // Appended, not assigned, so repeated options add up in the order given.
            o.bonuses.emplace_back(key, static_cast<int>(plays));
        } else if (arg == "--data-dir") r = value(o.dataDir);
        else if (arg == "--assets") r = value(o.assets);
        else if (arg == "--scene") r = value(o.scene);
        else if (arg == "--input") r = value(o.input);
        else if (arg == "--record") r = value(o.record);
        else if (arg == "--ab") r = value(o.ab);
        else if (arg == "--log") r = value(o.log);
        else if (arg == "--screenshot") r = value(o.screenshot);
        else if (arg == "--ads") {
            r = value(o.ads);
            if (r && o.ads != "none" && o.ads != "simulated") r = Error{"option --ads: expected none or simulated"};
        } else if (arg == "--size") {
            std::string text;
            r = value(text);
            // "540x1170" has its x at index 3, which gives 540 and 1170. Both sides must be from
            // 64 to 8192, and a second x makes the height fail as a number.
            const size_t x = text.find('x');
            int64_t w = 0, h = 0;
            if (r && (x == std::string::npos || !ParseInt(text.substr(0, x).c_str(), w) ||
                      !ParseInt(text.substr(x + 1).c_str(), h) || w < 64 || h < 64 || w > 8192 || h > 8192))
                r = Error{"option --size: expected WxH, e.g. 540x1170"};
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            // App::OpenView asks for a window fitted to the display only while this is false.
            o.sizeGiven = true;
        } else if (arg == "--safe-area") {
            std::string text;
            r = value(text);
            int64_t m[4] = {};
            std::vector<std::string> parts;
            // Cuts at each comma and keeps empty pieces, so "90,,0,0" gives four parts and fails
            // below on the empty one. The loop ends after the piece that has no comma behind it.
            for (size_t start = 0;;) {
                const size_t comma = text.find(',', start);
                parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            int count = 0;
            // The limit of 4 keeps writes inside `m` when there are more parts; such input is then
            // refused by the size test. For "90,0,0,0" the count reaches 4 and `m` holds top 90
            // and three zeros. This `i` is separate from the argument index.
            for (size_t i = 0; i < parts.size() && i < 4; ++i)
                if (ParseInt(parts[i].c_str(), m[i]) && m[i] >= 0 && m[i] <= 8192) ++count;
            if (r && (parts.size() != 4 || count != 4))
                r = Error{"option --safe-area: expected four margins in pixels from 0 to 8192, top,right,bottom,left, "
                          "e.g. 90,0,0,0"};
            o.safeArea = {float(m[0]), float(m[1]), float(m[2]), float(m[3])};
        } else {
            // Arguments that are not options end here too, since the program takes no positional
            // ones. An inline value was already cut from `arg`, so the message shows the name
            // alone.
            r = Error{"unknown option '" + arg + "'"};
        }
        // Stops at the first error. --help does not end the loop, so a bad option after it is
        // still reported.
        if (!r) return r.GetError();
    }
    return o;
}

}  // namespace mn
