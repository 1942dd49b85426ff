// sfxgen OUTPUT_DIR: synthesises every sound effect of the game into OUTPUT_DIR/<name>.wav.
#include <cstdio>

#include "tools/sfxgen/Effects.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "sfxgen");
        return 2;
    }
    auto written = mn::sfx::WriteEffects(argv[1]);
    if (!written) {
        std::fprintf(stderr, "sfxgen: %s\n", written.ErrorMessage().c_str());
        return 1;
    }
    std::printf("sfxgen: %zu sound effects written to %s\n", written->size(), argv[1]);
    return 0;
}
