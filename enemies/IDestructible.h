#pragma once
#include "platform/math/Vector3.h"

namespace mn {

/// Something that kill zones, explosions and powers can destroy: enemies, crates, walls.
class IDestructible {
public:
    virtual ~IDestructible() = default;
    virtual void Destructible(bool ejection, int force, Vector3 forceSource) = 0;
};

}  // namespace mn
