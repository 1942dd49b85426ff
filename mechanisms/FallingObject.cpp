#include "mechanisms/FallingObject.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

Rigidbody* FallingObject::body() const { return _rb.Get(); }

void FallingObject::OnCreate() {
    if (GameObject* o = objectToFall.Get()) {
        _rb = Ref<Rigidbody>(o->GetComponent<Rigidbody>());
        _posBase = o->transform().localPosition();
        _rotBase = o->transform().localEulerAngles();
    }
    QLBehaviour::OnCreate();
}

void FallingObject::Activate() {
    // A return still under way would keep placing the object for up to a second and pin it in
    // the air; the drop takes over at once instead.
    if (GameObject* o = objectToFall.Get()) Tween::KillTarget(o->transform());
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(false);
}

void FallingObject::Deactivate() {
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
    GameObject* o = objectToFall.Get();
    if (!o) return;
    Transform& t = o->transform();
    Tween::MoveLocalPosition(t, _posBase, RETURN_TIME);
    Tween::RotateLocal(t, _rotBase, RETURN_TIME, RotateMode::Shortest);
}

MN_REGISTER_TYPE(FallingObject) {
    type.Base<Activable>().Field("objectToFall", &FallingObject::objectToFall);
}

}  // namespace mn
