#include "mechanisms/Rotate.h"

#include "platform/math/Random.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

void Rotate::OnFirstFrame() {
    const float wait = delay ? Random::Range(0.f, MAX_START_DELAY) : 0.f;
    // Each pass adds the same quarter turn again, so the object never stops turning.
    Tween::RotateLocal(transform(), _direction.Normalized() * 90.f, speed, RotateMode::Shortest)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetDelay(wait);
}

void Rotate::OnDestroyed() {
    QLBehaviour::OnDestroyed();
    Tween::KillTarget(transform());
}

MN_REGISTER_TYPE(Rotate) {
    type.Base<QLBehaviour>()
        .Field("_direction", &Rotate::_direction)
        .Field("speed", &Rotate::speed)
        .Field("delay", &Rotate::delay);
}

}  // namespace mn
