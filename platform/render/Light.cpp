/*
 * Registers the light and the scene settings under their field names, and hands each such
 * component to the RenderWorld service of its scene when it is created.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(Light) {
    type.Base<Behaviour>().Field("color", &Light::color).Field("intensity", &Light::intensity);
}

MN_REGISTER_TYPE(RenderSettings) {
    type.Base<Behaviour>()
        .Field("ambientColor", &RenderSettings::ambientColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd);
}

void Light::OnCreate() {
    // An object outside a scene has no RenderWorld to join, so nothing is added for it here.
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

void RenderSettings::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

}  // namespace mn
