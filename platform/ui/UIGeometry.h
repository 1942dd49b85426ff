#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace mn {

/// The half-plane nx * x + ny * y <= k of the screen.
struct HalfPlane {
    float nx = 0, ny = 0, k = 0;
};

/// A convex part of the screen: the points inside every half-plane (none: the whole screen).
struct ConvexRegion {
    std::vector<HalfPlane> planes;
};

/// The shown part of a filled image as convex regions (their union). Horizontal grows from
/// the left, vertical from the bottom, radial clockwise from twelve o'clock round the centre.
/// No regions: nothing shows; one region without planes: all of it.
std::vector<ConvexRegion> FillRegions(FillMethod method, float amount, const Rect& rect);

/// A textured rectangle: screen rect and the texture coordinates of its corners.
struct UVRect {
    Rect rect;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// Screen-space triangles for the renderer's DrawScreen, built widget after widget.
class UIMesh {
public:
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// The part of a textured rectangle inside `regions` (see FillRegions), in one colour.
    void AddRect(const UVRect& quad, Color color, const std::vector<ConvexRegion>& regions);
    /// The whole rectangle.
    void AddRect(const UVRect& quad, Color color);
    /// Area of every triangle added so far, in square pixels.
    float Area() const;

private:
    void AddPolygon(std::vector<ScreenVertex>& polygon);
    std::vector<ScreenVertex> _work, _next;
};

/// The nine pieces of a stretched rounded picture: corners `radius` pixels square taken from
/// the `border`-texel corners of the atlas rect (x, y, w, h in texels), edges and middle
/// stretched. A radius larger than half the rectangle shrinks to fit; empty pieces are left out.
std::vector<UVRect> NineSlice(const Rect& rect, float radius, int texX, int texY, int texW, int texH, int border);

}  // namespace mn
