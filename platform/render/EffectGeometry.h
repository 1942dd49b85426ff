#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderFrame.h"

namespace mn {

class LineRenderer;

/// A corner of a camera-facing quad: world position, colour, position in the quad (0..1)
/// and the shape the quad is cut to (a SpriteShape value).
struct EffectVertex {
    Vector3 position;
    Color color;
    float u = 0, v = 0;
    float shape = 0;
};

/// A point of a drawn line and its place along it (0 first point, 1 last, by distance).
struct LinePoint {
    Vector3 position;
    float t = 0;
};

/// The points a line is drawn through: its own, plus one at each time where its gradient has
/// a key, so the colours between keys are not lost. Empty for a line of zero length.
std::vector<LinePoint> LinePath(const LineRenderer& line);

/// Appends the quads of one effect, seen from `camera`.
void AppendEffect(const EffectItem& item, const CameraView& camera, std::vector<EffectVertex>& vertices,
                  std::vector<uint32_t>& indices);

}  // namespace mn
