#pragma once
#include "bonuses/Bonus.h"

namespace mn {

/// A bonus of the catalogue with no effect on play: it only says when it is switched.
class Bear : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

/// Like the bear: in the catalogue, offered and counted, with no effect on play.
class Hotdog : public Bonus {
public:
    void Activate() override;
    void Deactivate() override;
};

}  // namespace mn
