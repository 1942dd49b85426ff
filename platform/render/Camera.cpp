/*
 * Registers cameras with the scene's RenderWorld and converts between world points and screen
 * pixels. A world point goes through the view and projection matrices; the way back needs only the
 * field of view and the screen size.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(Camera) {
    type.Base<Behaviour>()
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor)
        .Field("depth", &Camera::depth);
}

// Registration happens at creation, whether or not the camera is enabled.
void Camera::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

Matrix4x4 Camera::ViewMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float width, float height) const {
    const Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
    const Vector3 ndc = ProjectionMatrix(width / height).MultiplyPoint(view);
    // Maps -1..1 to pixels: an x of 0.5 on a 1920 wide screen lands at 1440.
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, view.z};
}

Vector3 Camera::ScreenPointToDirection(Vector2 screen, float width, float height) const {
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // At 60 degrees on 1920 x 1080, the right edge gives 0.577 * 1.778, about 1.03, at depth 1.
    const float x = (screen.x / width * 2 - 1) * tanHalf * (width / height);
    const float y = (screen.y / height * 2 - 1) * tanHalf;
    return transform().TransformDirection(Vector3(x, y, 1).Normalized());
}

}  // namespace mn
