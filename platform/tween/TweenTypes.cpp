/*
 * Turns tween progress into transform values for rotations, jumps, shakes and punches. Start
 * captures the transform's current state and whatever is derived from it, and Write computes each
 * value from that capture, so Start has to come first. Offset tweens don't set the transform
 * themselves: they join a group in the runner at Start, pass it their offset on each Write and
 * leave it in OnDeath. The transform is fetched again on each call, and a Start or Write that
 * finds none does nothing.
 */
#include "platform/tween/TweenTypes.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Random.h"
#include "platform/tween/TweenRunner.h"

namespace mn {
namespace {

Vector3 Snap(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }

/// Wraps degrees into (-360, 360) in double, so long incremental spins keep their precision.
double WrapDegrees(double d) { return std::fmod(d, 360.0); }

/// Number of straight pieces of a shake or punch path: `perSecond` per second, at least 2.
int SegmentCount(int perSecond, float duration) {
    // 10 per second over 0.5 s gives 5 pieces. The minimum of 2 guarantees an inner waypoint and
    // keeps the waypoint makers' division by n - 1 away from zero.
    return std::max(2, Mathf::RoundToInt(float(std::max(0, perSecond)) * std::max(0.0f, duration)));
}

}  // namespace

// ---- RotationTween ----

RotationTween::RotationTween(TweenRunner& r, Transform& t, bool local, Vector3 toEuler, RotateMode mode)
    : PropertyTween(r), _transform(&t), _local(local), _mode(mode), _endEuler(toEuler),
      _end(Quaternion::Euler(toEuler)) {}

RotationTween::RotationTween(TweenRunner& r, Transform& t, bool local, Quaternion to)
    : PropertyTween(r), _transform(&t), _local(local), _mode(RotateMode::Shortest),
      _endEuler(to.EulerAngles()), _end(to.Normalized()) {}

void RotationTween::Start() {
    Transform* t = _transform.Get();
    if (!t) return;
    _start = Read(*t).Normalized();
    _startEuler = _local ? t->localEulerAngles() : t->eulerAngles();
    // The turn from start to end, applied on the left (in the parent's or the world's axes).
    Quaternion delta = (_end * Quaternion::Inverse(_start)).Normalized();
    // q and -q are the same rotation; a non-negative w picks the turn of at most 180 degrees. For
    // example w = -0.5 (240 degrees) becomes 0.5, which is 120 degrees the other way.
    if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    // Rounding can push w just past 1, where acos would give not-a-number.
    const double w = std::clamp(double(delta.w), -1.0, 1.0);
    const double halfSin = std::sqrt(std::max(0.0, 1.0 - w * w));
    // With almost no turn the axis is undefined and the division below would blow up, so any unit
    // axis with angle 0 serves.
    if (halfSin < 1e-7) {
        _angle = 0;
        _axis = Vector3::Up();
    } else {
        _angle = 2.0 * std::acos(w) * 180.0 / 3.14159265358979323846;
        _axis = Vector3(float(delta.x / halfSin), float(delta.y / halfSin), float(delta.z / halfSin));
    }
}

void RotationTween::Write(double progress, double) {
    Transform* t = _transform.Get();
    if (!t) return;
    Quaternion q;
    // The end is written from the stored target, not from the blend, so no rounding error remains.
    if (progress == 1.0) {
        q = _mode == RotateMode::Shortest ? _end : Quaternion::Euler(_endEuler);
    } else if (_mode == RotateMode::Shortest) {
        q = (Quaternion::AngleAxis(float(WrapDegrees(_angle * progress)), _axis) * _start).Normalized();
    } else {
        Vector3 e;
        // Each angle is blended as a plain number, so 0 to 720 makes two full turns; at progress
        // 0.75 the 540 degrees wrap to 180.
        for (int i = 0; i < 3; ++i)
            e[i] = float(WrapDegrees(_startEuler[i] + (double(_endEuler[i]) - _startEuler[i]) * progress));
        q = Quaternion::Euler(e);
    }
    if (_local)
        t->SetLocalRotation(q);
    else
        t->SetRotation(q);
}

// ---- JumpTween ----

JumpTween::JumpTween(TweenRunner& r, Transform& t, bool local, Vector3 end, float power, int jumps, bool snapping)
    : PropertyTween(r), _transform(&t), _local(local), _end(end), _power(power), _jumps(std::max(1, jumps)),
      _snapping(snapping) {}

void JumpTween::Start() {
    if (Transform* t = _transform.Get()) _start = _local ? t->localPosition() : t->position();
}

void JumpTween::Write(double progress, double phase) {
    Transform* t = _transform.Get();
    if (!t) return;
    Vector3 p = BlendExact(_start, _end, progress);
    // Each hop is a parabola over its share of the path: 0 at its ends, `power` in its middle.
    const double hops = std::clamp(phase, 0.0, 1.0) * _jumps;
    // With 2 jumps, phase 0.25 gives hops = 0.5 and the full height; at phase 1 the fraction is 0,
    // so the last hop lands on the line.
    const double inHop = hops - std::floor(hops);
    p.y += float(4.0 * _power * inHop * (1.0 - inHop));
    // Rounding comes after the hop is added, so the height is snapped too.
    if (_snapping) p = Snap(p);
    if (_local)
        t->SetLocalPosition(p);
    else
        t->SetPosition(p);
}

// ---- OffsetTween ----

OffsetTween::OffsetTween(TweenRunner& r, Transform& t, OffsetChannel channel, bool snapping)
    : PropertyTween(r), _transform(&t), _channel(channel), _snapping(snapping) {}

void OffsetTween::Start() {
    Transform* t = _transform.Get();
    if (!t) return;
    runner.JoinOffset(*t, _channel, *this);
    _joined = true;
    // Starting again must replace the old path, not extend it.
    _path.clear();
    _path.push_back(Vector3::Zero());
    for (const Vector3& p : MakeWaypoints()) _path.push_back(p);
    _path.push_back(Vector3::Zero());
}

void OffsetTween::Write(double, double phase) {
    Transform* t = _transform.Get();
    if (!t || _path.size() < 2) return;
    const size_t segments = _path.size() - 1;
    const double along = std::clamp(phase, 0.0, 1.0) * double(segments);
    // With 4 segments, phase 0.6 gives along = 2.4: piece 2, blended by 0.4. At phase 1 the index
    // equals the segment count, and the last point is used instead of reading beyond the path.
    const size_t i = std::min(segments, static_cast<size_t>(along));
    const Vector3 offset = i >= segments ? _path.back() : BlendExact(_path[i], _path[i + 1], along - double(i));
    runner.WriteOffset(*t, _channel, *this, offset, _snapping);
}

void OffsetTween::OnDeath() {
    // Leaves by id, which needs no live transform; the flag makes a second call harmless.
    if (_joined) runner.LeaveOffset(_transform.Id(), _channel, *this);
    _joined = false;
}

// ---- ShakeTween ----

ShakeTween::ShakeTween(TweenRunner& r, Transform& t, Vector3 strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut)
    : OffsetTween(r, t, OffsetChannel::LocalPosition, snapping), _strength(strength), _vibrato(vibrato),
      _randomness(std::clamp(randomness, 0.0f, 180.0f)), _fadeOut(fadeOut) {}

std::vector<Vector3> ShakeTween::MakeWaypoints() {
    // Directions stay in the axes the strength moves: a shake of (s, s, 0) stays in the x-y plane.
    int active[3];
    int count = 0;
    // Only used when exactly two axes move, and then it is the one that doesn't.
    int still = 0;
    for (int i = 0; i < 3; ++i) {
        if (_strength[i] != 0.0f)
            active[count++] = i;
        else
            still = i;
    }
    const int n = SegmentCount(_vibrato, duration);
    std::vector<Vector3> points;
    // Without strength the path is just its two zero ends.
    if (count == 0) return points;
    Vector3 dir;
    for (int i = 1; i < n; ++i) {
        if (i == 1) {
            if (count == 3) {
                dir = Random::Cosmetic().OnUnitSphere();
            } else if (count == 2) {
                const float a = Random::Cosmetic().Range(0.0f, 360.0f) * Mathf::Deg2Rad;
                dir[active[0]] = std::cos(a);
                dir[active[1]] = std::sin(a);
            } else {
                dir[active[0]] = Random::Cosmetic().Value() < 0.5f ? -1.0f : 1.0f;
            }
        } else {
            // Swing back across the rest position, turned by up to `randomness` degrees.
            const Vector3 back = -dir;
            if (count == 3) {
                // The cross product gives a turning axis at right angles to `back`. It vanishes if
                // the random vector is parallel to `back`; Right and then Up are tried, as `back`
                // can't be parallel to both.
                Vector3 axis = Vector3::Cross(back, Random::Cosmetic().OnUnitSphere());
                if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(back, Vector3::Right());
                if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(back, Vector3::Up());
                dir = Quaternion::AngleAxis(Random::Cosmetic().Range(0.0f, _randomness), axis) * back;
            } else if (count == 2) {
                Vector3 axis;
                axis[still] = 1.0f;
                // The axis is fixed here, so the sign of the angle chooses the side.
                dir = Quaternion::AngleAxis(Random::Cosmetic().Range(-_randomness, _randomness), axis) * back;
            } else {
                dir = back;
            }
            dir.Normalize();
        }
        // With n = 5 the fading amplitudes are 1, 0.75, 0.5 and 0.25.
        const float amplitude = _fadeOut ? float(n - i) / float(n - 1) : 1.0f;
        points.push_back(Vector3::Scale(dir, _strength) * amplitude);
    }
    return points;
}

// ---- PunchTween ----

PunchTween::PunchTween(TweenRunner& r, Transform& t, OffsetChannel channel, Vector3 punch, int vibrato,
                       float elasticity)
    : OffsetTween(r, t, channel, false), _punch(punch), _vibrato(vibrato),
      _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {}

std::vector<Vector3> PunchTween::MakeWaypoints() {
    const int n = SegmentCount(_vibrato, duration);
    std::vector<Vector3> points;
    for (int i = 1; i < n; ++i) {
        const float amplitude = float(n - i) / float(n - 1);
        // Odd points go toward the punch, even ones past the rest. With n = 5 and elasticity 0.5
        // the factors are 1, -0.375, 0.5 and -0.125.
        const float side = (i % 2 == 1) ? 1.0f : -_elasticity;
        points.push_back(_punch * (amplitude * side));
    }
    return points;
}

}  // namespace mn
