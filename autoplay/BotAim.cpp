/*
 * Works out the finger drag that brings the player's laser onto a point, and predicts where the
 * laser lies once the view has locked on one. Both express the laser in the rig's own axes first,
 * so it can be placed for any turn of the rig without moving a transform. No state is kept between
 * calls.
 */
#include "autoplay/BotAim.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Transform.h"
#include "player/Player.h"

namespace mn {

// The length of d does not matter: (1, 0, 0) gives yaw 90 and pitch 0, and (0, -1, 1) gives yaw 0
// and pitch 45.
ViewAngles AnglesOf(Vector3 d) {
    ViewAngles a;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    a.yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    a.pitch = -std::atan2(d.y, flat) * Mathf::Rad2Deg;
    return a;
}

Vector2 AimDrag(const Transform& rig, const Transform& aimLine, Vector3 point, float degreesPerPixel,
                float pitchLimit) {
    // Written as a negation so that NaN is turned away too; zero would end in a division by zero
    // below.
    if (!(degreesPerPixel > 0)) return Vector2::Zero();
    // Everything in the frame the rig's Euler angles are counted in: its parent's.
    const Transform* parent = rig.parent();
    const Quaternion toParent = Quaternion::Inverse(parent ? parent->rotation() : Quaternion::Identity());
    const Vector3 pivot = rig.position();
    // The laser as carried by the rig: its start and its direction in the rig's own axes.
    const Quaternion rigWorld = rig.rotation();
    const Quaternion toRig = Quaternion::Inverse(rigWorld);
    const Vector3 laserStart = toRig * (aimLine.position() - pivot);
    const Quaternion laserTurn = toRig * aimLine.rotation();

    const Vector3 euler = rig.localEulerAngles();
    float yaw = euler.y, pitch = euler.x;
    // The laser starts off the pivot, so turning moves its start: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const Quaternion turned = (parent ? parent->rotation() : Quaternion::Identity()) *
                                  Quaternion::Euler(pitch, yaw, euler.z);
        const Vector3 start = pivot + turned * laserStart;
        const ViewAngles now = AnglesOf(toParent * (turned * laserTurn * Vector3::Forward()));
        const ViewAngles want = AnglesOf(toParent * (point - start));
        // DeltaAngle goes the short way round: from 350 to 10 it adds 20, not -340.
        yaw += Mathf::DeltaAngle(now.yaw, want.yaw);
        pitch += want.pitch - now.pitch;
        // Clamped in each round, so the next one works out the laser's start from a pitch the rig
        // can really take.
        pitch = Player::ClampAngle(pitch, -pitchLimit, pitchLimit);
    }
    const float dYaw = Mathf::DeltaAngle(euler.y, yaw);
    // The rig's pitch may read 350 where the result is -10; the difference must then be 0, not
    // -360.
    const float dPitch = Mathf::DeltaAngle(euler.x, pitch);
    // Undoes the handler's scaling: at 0.1 degrees per pixel, 5 degrees of yaw and 2 degrees
    // further down give (50, -20).
    return {std::round(dYaw / degreesPerPixel), std::round(-dPitch / degreesPerPixel)};
}

void LockedLaser(const Transform& rig, const Transform& aimLine, Vector3 lookAt, Vector3& start, Vector3& direction) {
    const Vector3 pivot = rig.position();
    const Quaternion toRig = Quaternion::Inverse(rig.rotation());
    const Vector3 laserStart = toRig * (aimLine.position() - pivot);
    const Quaternion laserTurn = toRig * aimLine.rotation();
    const Vector3 toward = lookAt - pivot;
    // A look point on the pivot itself gives no direction to face, so the rig's present rotation
    // is used.
    const Quaternion locked =
        toward.SqrMagnitude() > 1e-10f ? Quaternion::LookRotation(toward, Vector3::Up()) : rig.rotation();
    start = pivot + locked * laserStart;
    direction = (locked * laserTurn * Vector3::Forward()).Normalized();
}

float AimError(const Transform& aimLine, Vector3 point) {
    return Vector3::Angle(aimLine.forward(), point - aimLine.position());
}

}  // namespace mn
