#include "core/BlobShadow.h"

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

namespace {
/// The disc floats this far over the ground, so the ground never hides it.
constexpr float LIFT = 0.03f;
/// The ray starts this far above the object's origin (its feet, or its middle).
constexpr float RAY_START = 0.5f;
}  // namespace

void BlobShadow::OnCreate() {
    QLBehaviour::OnCreate();
    Scene* scene = gameObject().scene();
    if (!scene) return;
    Transform* parent = transform().parent();
    GameObject* o = scene->CreateObject(gameObject().name + "Shadow", parent ? &parent->gameObject() : nullptr);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->sprite = "SoftShadow";
    sprite->flat = true;
    sprite->color = Color(0, 0, 0, 0);
    _disc = sprite;
    Show(false);  // placed when a frame is drawn
    scene->Service<RenderWorld>().AddPreparation(*this, *this);
}

void BlobShadow::Show(bool on) {
    if (SpriteRenderer* d = _disc.Get(); d && d->gameObject().activeSelf() != on) d->gameObject().SetActive(on);
}

void BlobShadow::OnDisabled() { Show(false); }

void BlobShadow::OnDestroyed() {
    if (SpriteRenderer* d = _disc.Get())
        if (Scene* scene = d->gameObject().scene()) scene->Destroy(&d->gameObject());
}

void BlobShadow::PrepareDrawing() {
    SpriteRenderer* d = _disc.Get();
    if (!d) return;
    if (!gameObject().activeInHierarchy()) {
        Show(false);
        return;
    }
    // Only the level's ground and walls: bodies, triggers of enemies and carried things are
    // not ground.
    static const uint32_t GROUND = Layers::MaskOf(0) | Layers::Mask({"Ground"});
    const Vector3 from = transform().position() + Vector3(0, RAY_START, 0);
    RaycastHit hit;
    if (!Physics::Raycast(from, Vector3::Down(), fadeHeight + RAY_START, hit, GROUND)) {
        Show(false);
        return;
    }
    const float height = std::max(0.0f, hit.distance - RAY_START);
    const float fade = 1 - Mathf::Clamp01(height / std::max(fadeHeight, 0.01f));
    if (fade <= 0) {
        Show(false);
        return;
    }
    const Vector3 scale = transform().lossyScale();
    Transform& t = d->transform();
    t.SetPosition(hit.point + hit.normal * LIFT);
    // Flat on the surface: its up is the surface's normal.
    t.SetRotation(Quaternion::FromToRotation(Vector3::Up(), hit.normal));
    d->size = 2 * radius * std::max(scale.x, scale.z) * (0.6f + 0.4f * fade);
    d->color = Color(0, 0, 0, opacity * fade);
    Show(true);
}

MN_REGISTER_TYPE(BlobShadow) {
    type.Base<QLBehaviour>()
        .Field("radius", &BlobShadow::radius)
        .Field("opacity", &BlobShadow::opacity)
        .Field("fadeHeight", &BlobShadow::fadeHeight);
}

}  // namespace mn
