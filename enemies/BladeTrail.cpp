/*
 * Draws a short trail behind a weapon's tip. Each late update adds the tip's position while the
 * edge is live, drops points older than the lifetime and hands the rest to the line renderer. When
 * the edge goes dead the points run out by age and the line is hidden.
 */
#include "enemies/BladeTrail.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/time/Time.h"

namespace mn {

void BladeTrail::OnCreate() {
    QLBehaviour::OnCreate();
    _line = GetComponent<LineRenderer>();
    if (LineRenderer* line = _line.Get()) line->SetEnabled(false);
}

void BladeTrail::OnDisabled() {
    // Old points are dropped so that a later swing is not joined to this one by a line.
    _points.clear();
    if (LineRenderer* line = _line.Get()) line->SetEnabled(false);
}

void BladeTrail::OnAfterUpdate() {
    // After the animation: the tip stands where this frame's pose put it.
    const float now = Time::time();
    const Collider* cut = edge.Get();
    const bool live = cut && cut->IsEnabled() && cut->gameObject().activeInHierarchy();
    if (!live && _points.empty()) return;  // at rest: nothing shown, nothing to do
    if (live) _points.push_back({cut->transform().TransformPoint({0, 0.5f, 0}), now});
    // Also runs after the edge goes dead, which empties the path. With a lifetime of 0.12, a point
    // 0.10 old stays and one 0.15 old goes.
    std::erase_if(_points, [&](const Point& p) { return now - p.time > lifetime; });
    Show();
}

void BladeTrail::Show() {
    LineRenderer* line = _line.Get();
    if (!line) return;
    // A single point has no length to draw, so the line stays hidden until the second one.
    if (_points.size() < 2) {
        line->SetEnabled(false);
        return;
    }
    std::vector<Vector3> path;
    path.reserve(_points.size());
    for (const Point& p : _points) path.push_back(p.at);
    line->SetPositions(std::move(path));
    line->SetEnabled(true);
}

MN_REGISTER_TYPE(BladeTrail) {
    type.Base<QLBehaviour>().Field("edge", &BladeTrail::edge).Field("lifetime", &BladeTrail::lifetime);
}

}  // namespace mn
