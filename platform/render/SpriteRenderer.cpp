/*
 * Registers the sprite's fields by name so data can set them, maps sprite names to shapes, and
 * adds a new sprite to its scene's render world, if it has a scene.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(SpriteRenderer) {
    type.Base<Behaviour>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size)
        .Field("flat", &SpriteRenderer::flat);
}

// The first match wins and case counts: "GlowRing" is a soft disc, while "Spring" falls through to
// a square.
SpriteShape SpriteRenderer::ShapeOf(const std::string& name) {
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (has("Glow") || has("Particle") || has("Smoke") || has("Soft")) return SpriteShape::SoftDisc;
    if (has("Ring")) return SpriteShape::Ring;
    if (has("Circle") || has("Dot")) return SpriteShape::Disc;
    return SpriteShape::Square;
}

void SpriteRenderer::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

}  // namespace mn
