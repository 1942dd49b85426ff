// One libFuzzer program; MARIONETTE_FUZZ_TARGET names the loader it feeds.
#include <cstring>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto run = [] {
        for (const mn::fuzz::Target& t : mn::fuzz::Targets())
            if (std::strcmp(t.name, MARIONETTE_FUZZ_TARGET) == 0) return t.run;
        return static_cast<void (*)(const uint8_t*, size_t)>(nullptr);
    }();
    run(data, size);
    return 0;
}
