#pragma once
#include <string>
#include <vector>

#include "core/QLBehaviour.h"

namespace mn {

/// A bonus power the player can hold for a few plays or for good. The module switches it on
/// at the start of a play (Activate) and off at the start of every play (Deactivate), so
/// Deactivate must be harmless on a bonus that was never on.
class Bonus : public QLBehaviour {
public:
    /// Identifier, name on the offer and suffix of the stored key; compared exactly.
    std::string key;
    /// Icon name: on the offer and, for bonuses on the extra action, on the gamepad.
    std::string sprite;
    /// Price in the catalogue (nothing reads it yet).
    int cost = 0;
    /// 0 inactive, n active for n more level endings, -1 for good. Not part of the template.
    int persistence = 0;

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;

    /// Set while this bonus shows the gamepad's extra action (bonuses that use it).
    bool showsExtra = false;
};

/// On a map's root: the keys of the bonuses that make no sense in that map.
class ExcludeBonus : public QLBehaviour {
public:
    std::vector<std::string> bonuses;

    bool Excludes(const std::string& key) const;
};

}  // namespace mn
