#pragma once
#include <vector>

#include "platform/math/Gradient.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace mn {

/// A line through a list of points, drawn as a flat ribbon that turns to face the camera.
/// Its colour runs along `colorGradient` from the first point (time 0) to the last (time 1),
/// by distance along the line; its width blends from `startWidth` to `endWidth` the same way.
class LineRenderer : public Behaviour {
public:
    std::vector<Vector3> positions{Vector3::Zero(), Vector3::Forward()};
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Gradient colorGradient;
    /// Points are world positions; otherwise they are in the object's own space.
    bool useWorldSpace = true;

    size_t positionCount() const { return positions.size(); }
    /// Grows the list with copies of the last point (or zeros), or cuts it.
    void SetPositionCount(size_t count);
    /// Moves point `index`; an index past the end is reported once and ignored.
    void SetPosition(size_t index, const Vector3& position);
    /// Point `index` as stored, or zero past the end.
    Vector3 GetPosition(size_t index) const;
    void SetPositions(std::vector<Vector3> list) { positions = std::move(list); }
    /// The points in world space.
    std::vector<Vector3> WorldPositions() const;

    void OnCreate() override;

private:
    bool _reportedIndex = false;
};

}  // namespace mn
