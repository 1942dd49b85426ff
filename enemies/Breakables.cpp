/*
 * Breaks walls and crates into loose pieces when Destructible is called, and does so once for each
 * object. A wall builds its copy of pieces at creation and sets them free on the break; a crate
 * spawns its pieces at the moment it breaks and is then destroyed itself. Both play a sound, shake
 * the camera, spawn effects and remove the pieces after a fixed time.
 */
#include "enemies/Breakables.h"

#include "core/Cam.h"
#include "enemies/LevelFx.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace mn {

namespace {
constexpr float PIECES_LIFETIME = 2;
// Shorter than PIECES_LIFETIME, so a wall piece finishes shrinking 0.2 seconds before its wall
// copy is destroyed.
constexpr float WALL_PIECES_SHRINK_TIME = 1.8f;
}  // namespace

// ---- WallBreak -----------------------------------------------------------------------------

void WallBreak::OnCreate() {
    QLBehaviour::OnCreate();
    _box = GetComponent<BoxCollider>();
    Scene* scene = gameObject().scene();
    if (const GameObject* wall = _wall.Get(); wall && scene)
        _iWall = scene->Instantiate(*wall, transform().position(), transform().rotation(), &gameObject());
    // Collected only after the wall has been copied in as a child, since the pieces are found
    // among this object's children.
    _fractures.clear();
    for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) _fractures.emplace_back(rb);
}

void WallBreak::Destructible(bool, int, Vector3) {
    // Further hits on a broken wall end here, so effects, sound and tweens are not started again.
    if (_once) return;
    if (Cam* c = cam()) c->CamShakeLight();
    const Vector3 position = transform().position();
    GameObject* level = level_fx::LevelParent(*this);
    level_fx::Spawn(_distortion, position, Quaternion::Identity(), level);
    level_fx::Spawn(_dust, position, Quaternion::Identity(), level);
    _once = true;
    // The box covers the intact wall; switched off, it no longer stands where the pieces fall.
    if (BoxCollider* box = _box.Get()) box->SetEnabled(false);
    level_fx::PlaySound(*this, "WallBreak");
    for (const auto& piece : _fractures) {
        Rigidbody* rb = piece.Get();
        if (!rb) continue;
        // The pieces were held still as kinematic bodies; from here physics moves them.
        rb->SetKinematic(false);
        Tween::Scale(rb->transform(), 0.01f, WALL_PIECES_SHRINK_TIME);
    }
    // Only the copy is destroyed. This object stays, and broken() can still be asked.
    if (GameObject* wall = _iWall.Get()) level_fx::DestroyAfter(*wall, PIECES_LIFETIME);
}

// ---- SimpleBreak ---------------------------------------------------------------------------

void SimpleBreak::OnCreate() {
    QLBehaviour::OnCreate();
    _collider = GetComponent<BoxCollider>();
    _rb = GetComponent<Rigidbody>();
}

void SimpleBreak::Destructible(bool, int, Vector3) {
    if (_once) return;
    level_fx::PlaySound(*this, "CrateBreak");
    if (Cam* c = cam()) c->CamShakeMini();
    const Vector3 position = transform().position();
    // The effects go to the root of the scene; their templates remove themselves.
    level_fx::Spawn(_distortion, position, Quaternion::Identity(), nullptr);
    level_fx::Spawn(_dust, position, Quaternion::Identity(), nullptr);
    // The pieces hang under the level and not under the crate, because the crate is destroyed
    // below and they must stay for PIECES_LIFETIME.
    _iFractures = level_fx::Spawn(_fractureGO, position, transform().rotation(), level_fx::LevelParent(*this));
    // Gives the pieces the crate's own size: a crate scaled to 2 leaves pieces scaled to 2.
    if (GameObject* pieces = _iFractures.Get()) pieces->transform().SetLocalScale(transform().localScale());
    _once = true;
    // The crate may stand until the end of the frame, so its collider and body are put out of
    // action at once.
    if (BoxCollider* box = _collider.Get()) box->SetEnabled(false);
    if (Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
    if (GameObject* pieces = _iFractures.Get()) level_fx::DestroyAfter(*pieces, PIECES_LIFETIME);
    if (Scene* s = gameObject().scene()) s->Destroy(&gameObject());
}

MN_REGISTER_TYPE(WallBreak) {
    type.Base<QLBehaviour>()
        .Field("_wall", &WallBreak::_wall)
        .Field("_distortion", &WallBreak::_distortion)
        .Field("_dust", &WallBreak::_dust);
}

MN_REGISTER_TYPE(SimpleBreak) {
    type.Base<QLBehaviour>()
        .Field("_fractureGO", &SimpleBreak::_fractureGO)
        .Field("_distortion", &SimpleBreak::_distortion)
        .Field("_dust", &SimpleBreak::_dust);
}

}  // namespace mn
