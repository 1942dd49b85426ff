/*
 * Holds the one configuration shared by the services and fills it from the command line.
 * TakeOptions separates the services' options from the other arguments and reads their values with
 * ParseAdsMode and SplitGroups.
 */
#include "services/ServicesConfig.h"

#include <cctype>

namespace mn {

ServicesConfig& ServicesConfig::Current() {
    static ServicesConfig config;
    return config;
}

Result<AdsMode> ServicesConfig::ParseAdsMode(const std::string& text) {
    if (text == "none") return AdsMode::None;
    if (text == "simulated") return AdsMode::Simulated;
    return Error{"--ads: unknown mode '" + text + "' (none or simulated)"};
}

Result<std::vector<std::string>> ServicesConfig::TakeOptions(const std::vector<std::string>& args) {
    // Options collect in a copy that replaces the configuration only after the last argument, so a
    // late error also discards the valid options before it.
    ServicesConfig next = Current();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--ads" && arg != "--ab") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) return Error{arg + ": a value is missing"};
        // The next argument is taken as the value whatever it looks like: "--ads --ab" fails as an
        // unknown mode, not as a missing value.
        const std::string& value = args[++i];
        if (arg == "--ads") {
            auto mode = ParseAdsMode(value);
            if (!mode) return mode.GetError();
            next.ads = mode.Value();
        } else {
            auto groups = SplitGroups(value);
            if (groups.empty()) return Error{"--ab: a group name is missing"};
            next.abGroups.insert(next.abGroups.end(), groups.begin(), groups.end());
        }
    }
    Current() = std::move(next);
    return rest;
}

std::vector<std::string> SplitGroups(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    // For "a,b" (size 3) the entries are [0,1) and [2,3); start then becomes 4 and ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        size_t a = start, b = end;
        while (a < b && std::isspace(static_cast<unsigned char>(list[a]))) ++a;
        while (b > a && std::isspace(static_cast<unsigned char>(list[b - 1]))) --b;
        if (b > a) out.push_back(list.substr(a, b - a));
        start = end + 1;
    }
    return out;
}

}  // namespace mn
