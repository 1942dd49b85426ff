#pragma once
#include <string>

namespace mn {

/// A/B test membership. The player's groups are the comma-separated list stored under
/// "AB_GROUPS" plus those given on the command line (ServicesConfig::abGroups).
class ABTestingManager {
public:
    static constexpr const char* GROUPS_KEY = "AB_GROUPS";

    /// True when this player belongs to test group `name` (names compare exactly).
    bool IsPlayerSample(const std::string& name) const;
};

}  // namespace mn
