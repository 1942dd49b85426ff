#pragma once
#include "core/QLBehaviour.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"

namespace mn {

class SpriteRenderer;

/// A soft dark disc on the ground under a character or a movable object, so a jump's height
/// and a body's distance can be read. Each drawn frame, after everything has moved, it looks
/// straight down from the object for the ground and lies there, smaller and fainter the
/// higher the object is; with no ground within `fadeHeight` it is not drawn. Frames nobody
/// draws (a headless run) cast no ray for it. The disc is an object of its own beside the
/// owner (so it stays level whatever the owner does) and goes with it.
class BlobShadow : public QLBehaviour, public DrawPreparation {
public:
    /// Radius on the ground, in metres, when the object stands on it (times its scale).
    float radius = 0.45f;
    /// Darkness when standing on the ground (0..1).
    float opacity = 0.6f;
    /// Height above the ground at which the shadow has faded out, in metres.
    float fadeHeight = 6;

    void OnCreate() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    /// Lays the disc on the ground under the object, or hides it.
    void PrepareDrawing() override;

    /// The disc, for tests; null before creation.
    SpriteRenderer* disc() const { return _disc.Get(); }

private:
    void Show(bool on);

    Ref<SpriteRenderer> _disc;
};

}  // namespace mn
