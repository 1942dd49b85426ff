#pragma once
#include <vector>

#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"

namespace mn {

class Collider;
class LineRenderer;

/// The swoosh of a swing: while the weapon's edge is live, the line on this object follows the
/// path its tip has taken over the last `lifetime` seconds, so a slash reads as an arc; the
/// path fades and is gone `lifetime` after the edge goes dead.
class BladeTrail : public QLBehaviour {
public:
    /// The cutting part; its tip is the top of its box (local y + 0.5).
    Ref<Collider> edge;
    /// Seconds a point of the path is shown.
    float lifetime = 0.12f;

    void OnCreate() override;
    void OnDisabled() override;
    void OnAfterUpdate() override;

    /// Points of the path now shown, oldest first.
    size_t pointCount() const { return _points.size(); }

private:
    struct Point {
        Vector3 at;
        float time;
    };
    void Show();

    Ref<LineRenderer> _line;
    std::vector<Point> _points;
};

}  // namespace mn
