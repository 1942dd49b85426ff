// Cost of the game's typical burst of writes: many settings changed, then one save.
#include "platform/settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_SetIntThousandKeysThenSave(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "mn-settings-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("unlock" + std::to_string(i));
    {
        auto store = mn::SettingsStore::Open(folder + "/settings.db");
        int round = 0;
        for (auto _ : state) {
            ++round;  // new values each round, so every set is a real change to write
            for (int i = 0; i < 1000; ++i) store->SetInt(names[i], round * 1000 + i);
            if (!store->Save().Ok()) state.SkipWithError("save failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetIntThousandKeysThenSave)->Unit(benchmark::kMillisecond);

// What a won level costs the frame it is won in: the level goes up by one and the store is
// saved at once (one transaction, synced to disk), in a file holding a player's usual keys.
void BM_LevelWonSaveNow(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "mn-settings-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    {
        auto store = mn::SettingsStore::Open(folder + "/settings.db");
        for (int i = 0; i < 40; ++i) store->SetInt("key" + std::to_string(i), i);
        store->SaveNow();
        int level = 1;
        for (auto _ : state) {
            store->SetInt("LEVEL1", ++level);
            if (!store->SaveNow()) state.SkipWithError("save failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelWonSaveNow)->Unit(benchmark::kMillisecond);

}  // namespace
