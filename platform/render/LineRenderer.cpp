/*
 * Keeps the point list behind a ribbon line: it registers the fields, edits and reads points with
 * bounds checks, and converts them to world space on request. On creation the component joins its
 * scene's RenderWorld.
 */
#include "platform/render/LineRenderer.h"

#include "platform/base/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(LineRenderer) {
    type.Base<Behaviour>()
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("colorGradient", &LineRenderer::colorGradient)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::SetPositionCount(size_t count) {
    // Going from 2 points to 4 repeats point 1 twice, so the added segments have no length until
    // their points are moved.
    positions.resize(count, positions.empty() ? Vector3::Zero() : positions.back());
}

void LineRenderer::SetPosition(size_t index, const Vector3& position) {
    if (index >= positions.size()) {
        // The flag belongs to the whole component, not to one index, so later bad indices stay
        // silent too.
        if (!_reportedIndex)
            Log::Error(gameObject().PathFrom() + ": LineRenderer: point " + std::to_string(index) + " set on a line of " +
                       std::to_string(positions.size()) + " points");
        _reportedIndex = true;
        return;
    }
    positions[index] = position;
}

Vector3 LineRenderer::GetPosition(size_t index) const {
    return index < positions.size() ? positions[index] : Vector3::Zero();
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    // The object's transform is applied at each call, so a local-space line follows its object.
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

}  // namespace mn
