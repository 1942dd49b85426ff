#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Holder of the view: follows the camera of the current gamepad rig.
class Cam : public QLBehaviour {};

}  // namespace mn
