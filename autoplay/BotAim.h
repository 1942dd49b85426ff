#pragma once
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mn {

class Transform;

/// Where a direction looks, in degrees: yaw about the up axis (0 along +z, positive towards +x)
/// and pitch (positive looks down), as the rig's Euler angles count them.
struct ViewAngles {
    float yaw = 0;
    float pitch = 0;
};

ViewAngles AnglesOf(Vector3 direction);

/// The drag, in screen pixels with y up, that turns the rig so that its laser (the aim line's
/// position and forward axis, carried by the rig) points at `point`. The drag handler adds
/// (-dy, dx) x `degreesPerPixel` to the rig's pitch and yaw and keeps the pitch within
/// +-`pitchLimit`; the result is rounded to whole pixels, as a finger moves.
Vector2 AimDrag(const Transform& rig, const Transform& aimLine, Vector3 point, float degreesPerPixel,
                float pitchLimit);

/// The laser once the view locks on `lookAt` (the rig turned to face it, kept upright, as the
/// lock turns it): where the laser starts and the way it points (unit length). The laser sits
/// off the rig's pivot and slightly tilted, so a locked laser passes beside the point it locks
/// on, the more so the farther that point is.
void LockedLaser(const Transform& rig, const Transform& aimLine, Vector3 lookAt, Vector3& start, Vector3& direction);

/// Angle in degrees between the laser and the line from the laser's start to `point`.
float AimError(const Transform& aimLine, Vector3 point);

}  // namespace mn
