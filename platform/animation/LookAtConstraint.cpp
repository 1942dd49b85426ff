/*
 * Aims an object at one of its sources by overwriting its world rotation. The after-update call
 * runs Apply only while `constraintActive` is set, but Apply itself doesn't check that flag, so a
 * direct call turns the object regardless. Sources are tried in list order and never blended: the
 * first usable one decides the whole aim, so adding, removing or replacing entries can change the
 * target.
 */
#include "platform/animation/LookAtConstraint.h"

#include "platform/base/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(LookAtConstraint) {
    type.Base<Behaviour>()
        .Field("sources", &LookAtConstraint::sources)
        .Field("constraintActive", &LookAtConstraint::constraintActive)
        .Field("rotationOffset", &LookAtConstraint::rotationOffset)
        .Field("keepUpright", &LookAtConstraint::keepUpright);
}

ConstraintSource LookAtConstraint::GetSource(int index) const {
    if (index < 0 || index >= sourceCount()) return ConstraintSource{};
    return sources[index];
}

void LookAtConstraint::SetSource(int index, const ConstraintSource& source) {
    if (index < 0 || index >= sourceCount()) {
        Log::Warning("LookAtConstraint on '" + gameObject().name + "': no source " + std::to_string(index) + " (it has " +
                     std::to_string(sourceCount()) + ")");
        return;
    }
    sources[index] = source;
}

int LookAtConstraint::AddSource(const ConstraintSource& source) {
    sources.push_back(source);
    return sourceCount() - 1;
}

void LookAtConstraint::RemoveSource(int index) {
    if (index >= 0 && index < sourceCount()) sources.erase(sources.begin() + index);
}

void LookAtConstraint::OnAfterUpdate() {
    if (constraintActive) Apply();
}

void LookAtConstraint::Apply() {
    Transform* target = nullptr;
    for (const ConstraintSource& s : sources) {
        // Written as a negated test so that a NaN weight is skipped along with zero and negative
        // ones.
        if (!(s.weight > 0)) continue;
        if ((target = s.transform.Get())) break;
    }
    if (!target) return;
    Transform& self = transform();
    Vector3 direction = target->position() - self.position();
    // Flattening comes before the length test, so a target straight above or below counts as no
    // direction and leaves the rotation alone.
    if (keepUpright) direction.y = 0;
    if (direction.SqrMagnitude() < 1e-10f) return;  // standing on the target: keep the last rotation
    Quaternion aim = Quaternion::LookRotation(direction, Vector3::Up());
    // Multiplying on the right applies the offset in the aimed object's own axes; the other order
    // would turn it about the world's.
    if (rotationOffset.SqrMagnitude() > 0) aim = aim * Quaternion::Euler(rotationOffset);
    self.SetRotation(aim);
}

}  // namespace mn
