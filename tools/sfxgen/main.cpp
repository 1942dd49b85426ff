// sfxgen OUTPUT_DIR [MUSIC_DIR]: synthesises every sound effect of the game into
// OUTPUT_DIR/<name>.wav, and with MUSIC_DIR its music loops into MUSIC_DIR/<name>.wav.
#include <cstdio>

#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/Music.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [MUSIC_DIR]\n", argc > 0 ? argv[0] : "sfxgen");
        return 2;
    }
    auto written = mn::sfx::WriteEffects(argv[1]);
    if (!written) {
        std::fprintf(stderr, "sfxgen: %s\n", written.ErrorMessage().c_str());
        return 1;
    }
    std::printf("sfxgen: %zu sound effects written to %s\n", written->size(), argv[1]);
    if (argc == 3) {
        auto music = mn::sfx::WriteMusic(argv[2]);
        if (!music) {
            std::fprintf(stderr, "sfxgen: %s\n", music.ErrorMessage().c_str());
            return 1;
        }
        std::printf("sfxgen: %zu music loops written to %s\n", music->size(), argv[2]);
    }
    return 0;
}
