/*
 * Looks a group name up in the configured groups first and in the stored comma-separated list
 * second; both are read anew on each call, so a change counts at once.
 */
#include "services/ABTestingManager.h"

#include <algorithm>

#include "platform/settings/SettingsStore.h"
#include "services/ServicesConfig.h"

namespace mn {

bool ABTestingManager::IsPlayerSample(const std::string& name) const {
    if (name.empty()) return false;
    const auto& configured = ServicesConfig::Current().abGroups;
    if (std::find(configured.begin(), configured.end(), name) != configured.end()) return true;
    const auto stored = SplitGroups(SettingsStore::Current().GetString(GROUPS_KEY));
    return std::find(stored.begin(), stored.end(), name) != stored.end();
}

}  // namespace mn
