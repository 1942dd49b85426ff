#pragma once
#include <vector>

#include "mechanisms/Activable.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace mn {

class MeshRenderer;

/// A platform or door that slides between the place where it starts and an end marker: once to
/// the end and back when switched, part of the way (ActivateStep), or back and forth for good
/// (`infiniteMovement`). An optional marker surface fades to show that it is switched on.
/// Positions are local, each in its own object's parent frame.
class MovingObject : public Activable {
public:
    /// Opacity of the marker while the mechanism is switched on.
    static constexpr float ACTIVE_QUAD_ALPHA = 0.4f;
    static constexpr float QUAD_FADE_TIME = 0.3f;
    static constexpr float STEP_TIME = 0.3f;

    Ref<GameObject> objectToMove;
    /// Marker whose local position is the end of the travel.
    Ref<Transform> endPosition;
    /// Activation starts the endless back-and-forth travel instead of one move.
    bool infiniteMovement = false;
    /// Deactivation sends the object back to its start; otherwise it stops where it is.
    bool goToStartOnDeactivate = true;
    /// Seconds for one full travel between start and end.
    float movementSpeed = 0;
    /// Seconds to wait before the move to the end, and before each leg of the endless travel.
    float stopTime = 0;
    /// Optional marker surface whose colour opacity shows the state.
    Ref<MeshRenderer> quadRenderer;
    /// The endless travel most recently started.
    Sequence sequence;

    void Activate() override;
    void Deactivate() override;
    /// Starts the endless travel: to the end and back, each leg after `stopTime`.
    void AutomaticBehaviour() override;
    /// Moves in 0.3 s to fraction `newprogression` (clamped to 0..1) of the way to the end.
    void ActivateStep(float newprogression) override;
    /// Moves to the end after `stopTime`, in a time proportional to the distance left.
    void MoveToEnd();
    /// Moves back to the start at once, in a time proportional to the distance left.
    void MoveToStart();

    void OnCreate() override;
    void OnDestroyed() override;

    Vector3 StartPosition() const { return startPosition; }
    float InitialQuadAlpha() const { return _initialQuadalpha; }

protected:
    /// Local position of objectToMove at creation.
    Vector3 startPosition;

private:
    void SetQuadOpacity(float alpha);
    /// Seconds to travel from where the object is to `target` at the pace of a full travel.
    float TravelTime(const Vector3& target) const;
    Vector3 EndLocal() const;
    void StopMoves() const;
    /// Stops every endless travel this mechanism started.
    void StopTravels();

    float _initialQuadalpha = 1;
    /// Endless travels started before the one in `sequence` and still running.
    std::vector<Sequence> _earlierTravels;
};

}  // namespace mn
