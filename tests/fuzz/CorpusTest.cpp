// Every seed and every file that once broke a loader, fed to the loaders again on each build:
// the fuzzers find new ones, this keeps the old ones fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTargets.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryFileIsReadWithoutACrash) {
    const fs::path base = fs::path(MARIONETTE_SOURCE_ASSETS).parent_path() / "fuzz";
    size_t files = 0;
    for (const fuzz::Target& target : fuzz::Targets()) {
        size_t ofTarget = 0;
        for (const char* folder : {"corpus", "crashes"}) {
            const fs::path dir = base / folder / target.name;
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (!entry.is_regular_file()) continue;
                SCOPED_TRACE(entry.path().string());
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                ++ofTarget;
            }
        }
        EXPECT_GT(ofTarget, 0u) << "no seed for " << target.name;
        files += ofTarget;
    }
    EXPECT_GT(files, 10u);
}

}  // namespace
}  // namespace mn
