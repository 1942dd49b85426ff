#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Base of every screen: showing activates the screen's object, hiding deactivates it.
class AMenu : public QLBehaviour {
public:
    virtual void Display();
    virtual void Hide();
};

}  // namespace mn
