#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Ref.h"

namespace mn {

class Transform;

/// A transform to look at, with its weight. A source of weight 0 (or without a transform) is
/// skipped.
struct ConstraintSource {
    Ref<Transform> transform;
    float weight = 1;

    static void Describe(StructFields<ConstraintSource>& f) {
        f.Field("transform", &ConstraintSource::transform).Field("weight", &ConstraintSource::weight);
    }
};

/// Turns its object so that its forward axis points at the first source with a weight above 0
/// and a live transform, keeping the world's up as the object's up direction. It works after
/// every per-frame update and animation of the frame, so it has the last word on the rotation.
/// It acts while enabled and `constraintActive`; switching it off leaves the object as it is.
class LookAtConstraint : public Behaviour {
public:
    std::vector<ConstraintSource> sources;
    bool constraintActive = true;
    /// Euler angles in degrees applied after aiming, in the object's own axes.
    Vector3 rotationOffset;
    /// Only turns about the world's up axis (the object stays upright), ignoring height.
    bool keepUpright = false;

    int sourceCount() const { return static_cast<int>(sources.size()); }
    /// The source at `index`; an empty source when out of range.
    ConstraintSource GetSource(int index) const;
    /// Replaces the source at `index`; out of range is reported and ignored.
    void SetSource(int index, const ConstraintSource& source);
    /// Adds a source at the end; returns its index.
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);

    /// Turns the object now (also what the after-update call does).
    void Apply();

    void OnAfterUpdate() override;
};

}  // namespace mn
