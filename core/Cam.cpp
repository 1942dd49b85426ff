#include "core/Cam.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

void Cam::OnCreate() {
    QLBehaviour::OnCreate();
    Subscribe();
}

void Cam::OnFirstFrame() {
    if (_subscribed) return;
    Subscribe();
    if (Player* p = player(); p && !qlCamera.Alive()) BindRig(p->character());
}

void Cam::Subscribe() {
    Player* p = player();
    if (!p || _subscribed) return;
    p->OnChangeCharacter.AddListener(this, &Cam::BindRig);
    _subscribed = true;
}

void Cam::BindRig(Character* rig) {
    Camera* camera = rig ? rig->gameObject().GetComponentInChildren<Camera>(false) : nullptr;
    qlCamera = camera;
    if (camera) _basePos = camera->transform().localPosition();
}

void Cam::CamShake(float duration, float strength) {
    Camera* camera = qlCamera.Get();
    if (!camera) return;
    Ref<Cam> self(this);
    // Overlapping shakes add up on the same rest position; each one still puts the camera
    // back on its base when it ends.
    // The tween counts its direction changes per second; a shake makes its ten over its own
    // duration, so a tenth of a second still rattles.
    const int perSecond = std::max(1, int(std::lround(SHAKE_VIBRATIONS / std::max(duration, 0.01f))));
    Tween::ShakePosition(camera->transform(), duration, Vector3(strength, strength, 0), perSecond, 90, false, true)
        .OnComplete([self] {
            Cam* c = self.Get();
            if (!c) return;
            if (Camera* cur = c->qlCamera.Get()) cur->transform().SetLocalPosition(c->_basePos);
        });
}

void ImpactCamShake::Imapct() {
    if (Cam* c = cam()) c->CamShake(0.2f, 0.2f);
}

void ImpactCamShake::OnCollisionEnter(const Collision&) {
    if (_hasShake && oneTimeOnly) return;
    _hasShake = true;
    Imapct();
}

MN_REGISTER_TYPE(Cam) {
    type.Base<QLBehaviour>()
        .Field("qlCamera", &Cam::qlCamera)
        .Operation("CamShakeMini", &Cam::CamShakeMini)
        .Operation("CamShakeLight", &Cam::CamShakeLight)
        .Operation("CamShakeHeavy", &Cam::CamShakeHeavy);
}

MN_REGISTER_TYPE(ImpactCamShake) {
    type.Base<QLBehaviour>().Field("oneTimeOnly", &ImpactCamShake::oneTimeOnly).Operation("Imapct", &ImpactCamShake::Imapct);
}

}  // namespace mn
