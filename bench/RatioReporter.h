#pragma once
// A console reporter that also prints, after the table, the ratio of our layer's time to the
// library's own at each size: "ours / library at N = 200: 1.035". Benchmarks that compare a
// runtime facility with a twin written directly on the library end with MN_RATIO_MAIN.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mn::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string ours, std::vector<std::string> twins) : _ours(std::move(ours)), _twins(std::move(twins)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Keep one figure per benchmark and size: the "min" statistic when there is one.
            const std::string name = r.run_name.function_name;
            const std::string arg = r.run_name.args;
            const bool isMin = r.aggregate_name == "min";
            if (r.run_type == Run::RT_Aggregate && !isMin) continue;
            auto& slot = _times[name][arg];
            if (isMin || slot == 0) slot = r.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const std::string& twin : _twins) {
            for (const auto& [arg, ours] : _times[_ours]) {
                const double other = _times[twin][arg];
                if (other <= 0) continue;
                std::printf("%s / %s at N = %s: %.3f\n", _ours.c_str(), twin.c_str(), arg.c_str(), ours / other);
            }
        }
    }

private:
    std::string _ours;
    std::vector<std::string> _twins;
    std::map<std::string, std::map<std::string, double>> _times;
};

}  // namespace mn::bench

#define MN_RATIO_MAIN(ours, ...)                                                    \
    int main(int argc, char** argv) {                                               \
        benchmark::Initialize(&argc, argv);                                         \
        mn::bench::RatioReporter reporter(ours, {__VA_ARGS__});                     \
        benchmark::RunSpecifiedBenchmarks(&reporter);                               \
        benchmark::Shutdown();                                                      \
        return 0;                                                                   \
    }
