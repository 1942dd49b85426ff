// The animator's pose: curves sampled per layer, blended through crossfades, written to the
// objects below the animator. Properties no state animates right now go back to rest.
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorLog.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace mn {

using animation_detail::WarnOnce;

void Animator::Rebind() {
    // Objects still there keep their rest placement; re-reading it would take the animated
    // pose for the rest.
    for (Binding& b : _bindings)
        if (!b.target.Get()) b.looked = false;
}

Transform* Animator::ResolveBinding(Binding& b) {
    if (Transform* t = b.target.Get()) return t;
    if (b.looked) return nullptr;  // missing or gone: looked up again only on Rebind
    b.looked = true;
    Transform* t = b.path.empty() ? &transform() : transform().Find(b.path);
    if (!t) {
        WarnOnce("path|" + _controller->fileName + "|" + gameObject().name + "|" + b.path,
                 "Animator on '" + gameObject().name + "': " + _controller->fileName + " animates '" + b.path +
                     "', which is not below it");
        return nullptr;
    }
    b.target = Ref<Transform>(t);
    b.rest = b.property == CurveProperty::Position ? t->localPosition()
             : b.property == CurveProperty::Scale  ? t->localScale()
                                                   : t->localEulerAngles();
    b.restRotation = t->localRotation();
    return t;
}

// ---- pose --------------------------------------------------------------------------------

void Animator::Sample(size_t layer, const Cursor& c, std::vector<char>& animated, std::vector<Vector3>& values,
                      std::vector<Quaternion>& rotations) {
    std::fill(animated.begin(), animated.end(), 0);
    const AnimationClip& clip = _controller->layers[layer].states[c.state].clip;
    if (clip.curves.empty()) return;
    const float time = clip.ClipTime(c.time);
    const std::vector<int>& map = _curveBindings[layer][c.state];
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& curve = clip.curves[i];
        const int b = map[i];
        const Binding& binding = _bindings[b];
        animated[b] = 1;
        Vector3 v = curve.Evaluate(time);
        if (curve.property == CurveProperty::Rotation) {
            rotations[b] = curve.relative ? binding.restRotation * Quaternion::Euler(v) : Quaternion::Euler(v);
        } else if (curve.relative) {
            v = curve.property == CurveProperty::Position
                    ? binding.rest + v
                    : Vector3(binding.rest.x * v.x, binding.rest.y * v.y, binding.rest.z * v.z);
        }
        values[b] = v;
    }
}

void Animator::ApplyPose() {
    if (_bindings.empty()) return;
    const size_t n = _bindings.size();
    _animatedA.resize(n);
    _animatedB.resize(n);
    _valuesA.resize(n);
    _valuesB.resize(n);
    _rotationsA.resize(n);
    _rotationsB.resize(n);
    // Unanimated properties go back to their rest value; each layer then lays its pose on top.
    _targets.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Binding& b = _bindings[i];
        _targets[i] = ResolveBinding(b);  // the first look-up records the rest value
        b.value = b.rest;
        b.rotation = b.restRotation;
    }
    for (size_t l = 0; l < _layers.size(); ++l) {
        const LayerRun& run = _layers[l];
        Sample(l, run.current, _animatedA, _valuesA, _rotationsA);
        const float w = run.fading && run.fadeDuration > 0 ? Mathf::Clamp01(run.fadeElapsed / run.fadeDuration) : 0.0f;
        if (run.fading) Sample(l, run.next, _animatedB, _valuesB, _rotationsB);
        for (size_t i = 0; i < n; ++i) {
            Binding& b = _bindings[i];
            const bool a = _animatedA[i] != 0;
            const bool bb = run.fading && _animatedB[i] != 0;
            if (!a && !bb) continue;
            const Vector3 from = a ? _valuesA[i] : b.value;
            const Quaternion fromRot = a ? _rotationsA[i] : b.rotation;
            if (!run.fading) {
                b.value = from;
                b.rotation = fromRot;
                continue;
            }
            const Vector3 to = bb ? _valuesB[i] : b.value;
            const Quaternion toRot = bb ? _rotationsB[i] : b.rotation;
            b.value = Vector3::LerpUnclamped(from, to, w);
            b.rotation = Quaternion::Slerp(fromRot, toRot, w);
        }
    }
    // Nothing above runs game code: the targets found at the start are still there.
    for (size_t i = 0; i < n; ++i) {
        const Binding& b = _bindings[i];
        Transform* t = _targets[i];
        if (!t) continue;
        switch (b.property) {
            case CurveProperty::Position: t->SetLocalPosition(b.value); break;
            case CurveProperty::Rotation: t->SetLocalRotation(b.rotation); break;
            case CurveProperty::Scale: t->SetLocalScale(b.value); break;
        }
    }
}

}  // namespace mn
