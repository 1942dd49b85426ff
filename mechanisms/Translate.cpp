#include "mechanisms/Translate.h"

#include "platform/math/Random.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

void Translate::OnFirstFrame() {
    const float wait = delay ? Random::Range(0.f, MAX_START_DELAY) : 0.f;
    // An absolute local position: an object placed elsewhere first slides there, then swings
    // between the two points.
    Tween::MoveLocalPosition(transform(), direction.Normalized() * distance, speed)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetDelay(wait);
}

void Translate::OnDestroyed() {
    QLBehaviour::OnDestroyed();
    Tween::KillTarget(transform());
}

MN_REGISTER_TYPE(Translate) {
    type.Base<QLBehaviour>()
        .Field("direction", &Translate::direction)
        .Field("distance", &Translate::distance)
        .Field("speed", &Translate::speed)
        .Field("delay", &Translate::delay);
}

}  // namespace mn
