#pragma once
// The kinds of property tween the factories in Tween.cpp build. Internal to the facility.
#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenCore.h"

namespace mn {

/// Which transform value a group of offset tweens (shakes, punches) moves.
enum class OffsetChannel { LocalPosition, LocalScale };

inline Vector3 BlendExact(const Vector3& a, const Vector3& b, double p) {
    return {BlendExact(a.x, b.x, p), BlendExact(a.y, b.y, p), BlendExact(a.z, b.z, p)};
}
inline Color BlendExact(const Color& a, const Color& b, double p) {
    return {BlendExact(a.r, b.r, p), BlendExact(a.g, b.g, p), BlendExact(a.b, b.b, p), BlendExact(a.a, b.a, p)};
}

/// A value read through a getter when the tween starts and written through a setter.
template <class V>
class ValueTween final : public PropertyTween {
public:
    ValueTween(TweenRunner& r, std::function<V()> get, std::function<void(const V&)> set, V to)
        : PropertyTween(r), _get(std::move(get)), _set(std::move(set)), _end(to) {}

protected:
    void Start() override { _start = _get(); }
    void Write(double progress, double) override { _set(BlendExact(_start, _end, progress)); }

private:
    std::function<V()> _get;
    std::function<void(const V&)> _set;
    V _start{};
    V _end;
};

/// The alpha of a colour; red, green and blue are read again at every write, so another
/// writer may change them meanwhile.
class AlphaTween final : public PropertyTween {
public:
    AlphaTween(TweenRunner& r, std::function<Color()> get, std::function<void(const Color&)> set, float to)
        : PropertyTween(r), _get(std::move(get)), _set(std::move(set)), _end(to) {}

protected:
    void Start() override { _start = _get().a; }
    void Write(double progress, double) override {
        Color c = _get();
        c.a = BlendExact(_start, _end, progress);
        _set(c);
    }

private:
    std::function<Color()> _get;
    std::function<void(const Color&)> _set;
    float _start = 0;
    float _end;
};

/// World or local rotation of a transform.
class RotationTween final : public PropertyTween {
public:
    RotationTween(TweenRunner& r, Transform& t, bool local, Vector3 toEuler, RotateMode mode);
    RotationTween(TweenRunner& r, Transform& t, bool local, Quaternion to);

protected:
    void Start() override;
    void Write(double progress, double phase) override;

private:
    Quaternion Read(Transform& t) const { return _local ? t.localRotation() : t.rotation(); }

    Ref<Transform> _transform;
    bool _local;
    RotateMode _mode;
    Vector3 _endEuler;
    Quaternion _end;
    Quaternion _start;
    Vector3 _startEuler;
    double _angle = 0;  // degrees from start to end about _axis (shortest mode)
    Vector3 _axis = Vector3::Up();
};

/// Hops along the straight line from the start to `end`: x and z (and the line's y) follow
/// the eased progress, and `jumps` parabolic hops of height `power` ride on top of it.
class JumpTween final : public PropertyTween {
public:
    JumpTween(TweenRunner& r, Transform& t, bool local, Vector3 end, float power, int jumps, bool snapping);

protected:
    void Start() override;
    void Write(double progress, double phase) override;

private:
    Ref<Transform> _transform;
    bool _local;
    Vector3 _start;
    Vector3 _end;
    float _power;
    int _jumps;
    bool _snapping;
};

/// A path of offsets from the value the transform had when the tween started, from zero
/// through `waypoints` back to zero. Offset tweens on the same transform value add up.
class OffsetTween : public PropertyTween {
public:
    OffsetTween(TweenRunner& r, Transform& t, OffsetChannel channel, bool snapping);
    void OnDeath() override;

protected:
    /// The inner points of the path (the ends are zero), drawn when the tween starts.
    virtual std::vector<Vector3> MakeWaypoints() = 0;
    void Start() override;
    void Write(double progress, double phase) override;

private:
    Ref<Transform> _transform;
    OffsetChannel _channel;
    bool _snapping;
    bool _joined = false;
    std::vector<Vector3> _path;
};

/// Random jitter: `vibrato` direction changes per second, each new direction within
/// `randomness` degrees of the reverse of the previous one, amplitude fading when asked.
class ShakeTween final : public OffsetTween {
public:
    ShakeTween(TweenRunner& r, Transform& t, Vector3 strength, int vibrato, float randomness, bool snapping,
               bool fadeOut);

protected:
    std::vector<Vector3> MakeWaypoints() override;

private:
    Vector3 _strength;
    int _vibrato;
    float _randomness;
    bool _fadeOut;
};

/// A blow toward `punch` and back, swinging past the start `vibrato` times per second with
/// decaying amplitude; `elasticity` (0..1) scales the swings past the start.
class PunchTween final : public OffsetTween {
public:
    PunchTween(TweenRunner& r, Transform& t, OffsetChannel channel, Vector3 punch, int vibrato, float elasticity);

protected:
    std::vector<Vector3> MakeWaypoints() override;

private:
    Vector3 _punch;
    int _vibrato;
    float _elasticity;
};

}  // namespace mn
