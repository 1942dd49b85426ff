/*
 * Slides one object between its starting place and an end marker by starting local position
 * tweens. OnCreate records the start, on which the later targets and travel times depend. A single
 * move first kills whatever moves the object through StopMoves, whereas endless travels may run
 * side by side and are remembered in `sequence` and `_earlierTravels` so that they can be stopped
 * together. Activate and Deactivate choose between these two modes by `infiniteMovement`, and a
 * separate tween fades the marker surface.
 */
#include "mechanisms/MovingObject.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void MovingObject::OnCreate() {
    if (MeshRenderer* quad = quadRenderer.Get()) {
        // The opacity is read before the fade below can change it, because Deactivate returns the
        // marker to this value.
        _initialQuadalpha = quad->material().color.a;
        if (automaticMove) SetQuadOpacity(ACTIVE_QUAD_ALPHA);
    }
    if (GameObject* o = objectToMove.Get()) startPosition = o->transform().localPosition();
    QLBehaviour::OnCreate();
}

void MovingObject::OnDestroyed() {
    QLBehaviour::OnDestroyed();
    // StopMoves does nothing once the moved object is gone, so the travels are also killed through
    // their own handles.
    StopMoves();
    StopTravels();
}

void MovingObject::StopTravels() {
    for (const Sequence& s : _earlierTravels) s.Kill();
    _earlierTravels.clear();
    sequence.Kill();
}

Vector3 MovingObject::EndLocal() const {
    const Transform* end = endPosition.Get();
    // Without an end marker the end equals the start, which makes TravelTime return 0.
    return end ? end->localPosition() : startPosition;
}

float MovingObject::TravelTime(const Vector3& target) const {
    const GameObject* o = objectToMove.Get();
    const float full = Vector3::Distance(startPosition, EndLocal());
    const float left = o ? Vector3::Distance(o->transform().localPosition(), target) : 0;
    // With the end on the start there is no pace to keep: the object only snaps into place.
    if (!(full > 1e-6f) || !std::isfinite(movementSpeed) || movementSpeed <= 0) return 0;
    // `movementSpeed` is a duration, so a larger value is slower. With 2 seconds for a full
    // distance of 4, an object 1 unit from its target takes 2 * 1 / 4 = 0.5 seconds.
    return movementSpeed * left / full;
}

void MovingObject::StopMoves() const {
    // The moves of the object itself (its endless travel included), not those of the
    // mechanism's own object, which may turn or sway on its own.
    if (GameObject* o = objectToMove.Get()) Tween::KillTarget(o->transform());
}

void MovingObject::SetQuadOpacity(float alpha) {
    MeshRenderer* quad = quadRenderer.Get();
    if (!quad) return;
    // The tween holds a Ref instead of the raw pointer, so a fade that outlives the renderer
    // writes nothing.
    Ref<MeshRenderer> ref(quad);
    Color to = quad->material().color;
    to.a = alpha;
    Tween::ColorTo(
        [ref] { return ref.Alive() ? ref->material().color : Color::White(); },
        [ref](const Color& c) {
            if (MeshRenderer* r = ref.Get()) {
                Material m = r->material();
                m.color = c;
                r->SetMaterial(m);
            }
        },
        to, QUAD_FADE_TIME)
        .SetTarget(ref);
}

void MovingObject::Activate() {
    if (infiniteMovement) {
        AutomaticBehaviour();
        return;
    }
    SetQuadOpacity(ACTIVE_QUAD_ALPHA);
    MoveToEnd();
}

void MovingObject::Deactivate() {
    if (infiniteMovement) {
        // Every travel started, not only the latest: a second activation must not leave the
        // first one moving the object after the switch is released.
        StopTravels();
        return;
    }
    SetQuadOpacity(_initialQuadalpha);
    if (goToStartOnDeactivate)
        MoveToStart();
    else
        StopMoves();
}

void MovingObject::MoveToEnd() {
    GameObject* o = objectToMove.Get();
    if (!o) return;
    // Earlier moves go first, or they would keep writing the same position as the new tween.
    StopMoves();
    const Vector3 end = EndLocal();
    Tween::MoveLocalPosition(o->transform(), end, TravelTime(end)).SetEase(Ease::InOutSine).SetDelay(stopTime);
}

void MovingObject::MoveToStart() {
    GameObject* o = objectToMove.Get();
    if (!o) return;
    StopMoves();
    Tween::MoveLocalPosition(o->transform(), startPosition, TravelTime(startPosition)).SetEase(Ease::InOutSine);
}

void MovingObject::ActivateStep(float newprogression) {
    // NaN is tested separately because std::clamp would pass it through; 1.7 becomes 1 and NaN
    // becomes 0.
    const float p = std::isnan(newprogression) ? 0.f : std::clamp(newprogression, 0.f, 1.f);
    progression = p;
    GameObject* o = objectToMove.Get();
    if (!o) return;
    StopMoves();
    Tween::MoveLocalPosition(o->transform(), Vector3::Lerp(startPosition, EndLocal(), p), STEP_TIME);
}

void MovingObject::AutomaticBehaviour() {
    GameObject* o = objectToMove.Get();
    if (!o) return;
    Transform& t = o->transform();
    // Each leg takes the full time wherever the object stands, unlike MoveToEnd and MoveToStart.
    // With `movementSpeed` 2 and `stopTime` 1, a round trip lasts 1 + 2 + 1 + 2 = 6 seconds.
    const float leg = std::isfinite(movementSpeed) && movementSpeed > 0 ? movementSpeed : 0;
    Scene* scene = gameObject().scene();
    if (!scene) return;
    // The target positions are taken now; an earlier travel keeps running alongside.
    std::erase_if(_earlierTravels, [](const Sequence& s) { return !s.IsActive(); });
    // Overwriting `sequence` would lose the only handle to a running travel, and StopTravels could
    // no longer kill it.
    if (sequence.IsActive()) _earlierTravels.push_back(sequence);
    sequence = Sequence::Create(*scene);
    sequence.Append(Tween::MoveLocalPosition(t, EndLocal(), leg).SetDelay(stopTime).SetEase(Ease::InOutSine))
        .Append(Tween::MoveLocalPosition(t, startPosition, leg).SetDelay(stopTime).SetEase(Ease::InOutSine))
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(&t);
}

MN_REGISTER_TYPE(MovingObject) {
    type.Base<Activable>()
        .Field("objectToMove", &MovingObject::objectToMove)
        .Field("endPosition", &MovingObject::endPosition)
        .Field("infiniteMovement", &MovingObject::infiniteMovement)
        .Field("goToStartOnDeactivate", &MovingObject::goToStartOnDeactivate)
        .Field("movementSpeed", &MovingObject::movementSpeed)
        .Field("stopTime", &MovingObject::stopTime)
        .Field("quadRenderer", &MovingObject::quadRenderer)
        .Operation("MoveToStart", &MovingObject::MoveToStart)
        .Operation("MoveToEnd", &MovingObject::MoveToEnd);
}

}  // namespace mn
