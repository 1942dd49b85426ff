/*
 * Turns rectangles into the triangles of the interface mesh. FillRegions describes the visible
 * part of a picture as convex regions, AddRect cuts the rectangle to each of them, and AddPolygon
 * appends what is left as a triangle fan. NineSlice works ahead of this, splitting a rounded
 * picture into rectangles that can each be passed to AddRect.
 */
#include "platform/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/UIAtlas.h"

namespace mn {

std::vector<ConvexRegion> FillRegions(FillMethod method, float amount, const Rect& rect) {
    if (method == FillMethod::None || amount >= 1) return {ConvexRegion{}};
    // Negated so that a NaN amount shows nothing, as zero does.
    if (!(amount > 0)) return {};
    switch (method) {
        case FillMethod::Horizontal: return {ConvexRegion{{{1, 0, rect.x + rect.width * amount}}}};
        case FillMethod::Vertical: return {ConvexRegion{{{0, 1, rect.y + rect.height * amount}}}};
        case FillMethod::Radial: {
            // Sectors of at most a quarter turn, clockwise from straight up; each is the cone
            // between two rays from the centre, which is convex.
            const Vector2 c = rect.center();
            std::vector<ConvexRegion> out;
            const float total = amount * 2 * Mathf::PI;
            // An amount of 0.6 is 216 degrees: sectors 0-90, 90-180 and 180-216. They meet without
            // overlapping, so a translucent colour is not blended twice. The small margin keeps
            // rounding from adding a sliver at the end.
            for (float start = 0; start < total - 1e-6f; start += 0.5f * Mathf::PI) {
                const float end = std::min(total, start + 0.5f * Mathf::PI);
                // Clockwise from up: angle a points at (sin a, cos a).
                const Vector2 d0{std::sin(start), std::cos(start)}, d1{std::sin(end), std::cos(end)};
                // Inside: clockwise of d0 (cross(d0, p - c) <= 0) and anticlockwise of d1.
                ConvexRegion r;
                // The cross product multiplied out into nx, ny and k. For straight up, d0 = (0, 1)
                // gives -x <= -c.x, the half to the right of the centre.
                r.planes.push_back({-d0.y, d0.x, -d0.y * c.x + d0.x * c.y});
                r.planes.push_back({d1.y, -d1.x, d1.y * c.x - d1.x * c.y});
                out.push_back(r);
            }
            return out;
        }
        default: return {ConvexRegion{}};
    }
}

void UIMesh::AddRect(const UVRect& q, Color color) { AddRect(q, color, {ConvexRegion{}}); }

void UIMesh::AddRect(const UVRect& q, Color color, const std::vector<ConvexRegion>& regions) {
    if (q.rect.width <= 0 || q.rect.height <= 0) return;
    const Rect& r = q.rect;
    for (const ConvexRegion& region : regions) {
        // Starts again from the whole rectangle, since regions are a union; only the planes within
        // one region cut further.
        _work = {{r.x, r.y, q.u0, q.v0, color},
                 {r.xMax(), r.y, q.u1, q.v0, color},
                 {r.xMax(), r.yMax(), q.u1, q.v1, color},
                 {r.x, r.yMax(), q.u0, q.v1, color}};
        // Sutherland-Hodgman: cut by each half-plane in turn; texture coordinates follow the cut
        // linearly, which is exact since they are linear across the rectangle.
        for (const HalfPlane& h : region.planes) {
            _next.clear();
            for (size_t i = 0; i < _work.size(); ++i) {
                const ScreenVertex& a = _work[i];
                const ScreenVertex& b = _work[(i + 1) % _work.size()];
                const float da = h.nx * a.x + h.ny * a.y - h.k;
                const float db = h.nx * b.x + h.ny * b.y - h.k;
                // A corner exactly on the line is kept here and adds no crossing below, so it does
                // not appear twice.
                if (da <= 0) _next.push_back(a);
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    // The signs differ, so the divisor is not zero: da = -30 and db = 10 give t =
                    // 0.75.
                    const float t = da / (da - db);
                    ScreenVertex m = a;
                    m.x = a.x + (b.x - a.x) * t;
                    m.y = a.y + (b.y - a.y) * t;
                    m.u = a.u + (b.u - a.u) * t;
                    m.v = a.v + (b.v - a.v) * t;
                    _next.push_back(m);
                }
            }
            _work.swap(_next);
            // Nothing with an area is left; AddPolygon ignores such a remainder.
            if (_work.size() < 3) break;
        }
        AddPolygon(_work);
    }
}

void UIMesh::AddPolygon(std::vector<ScreenVertex>& polygon) {
    if (polygon.size() < 3) return;
    const auto first = uint32_t(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    // A fan from the first vertex, valid because a convex polygon stays convex when cut. Five
    // vertices give triangles 012, 023 and 034.
    for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.push_back(first);
        indices.push_back(first + i);
        indices.push_back(first + i + 1);
    }
}

float UIMesh::Area() const {
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const ScreenVertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        // The absolute value makes winding irrelevant; triangles that overlap count in full.
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return float(area);
}

std::vector<UVRect> NineSlice(const Rect& rect, float radius, int texX, int texY, int texW, int texH, int border) {
    // A 100 x 40 rectangle with radius 30 gets 20, so its middle row has no height and is skipped
    // below. The texture corners keep their border texels and are scaled to fit.
    const float r = std::max(0.f, std::min({radius, rect.width * 0.5f, rect.height * 0.5f}));
    const float xs[4] = {rect.x, rect.x + r, rect.xMax() - r, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + r, rect.yMax() - r, rect.yMax()};
    const float us[4] = {UIAtlas::U(float(texX)), UIAtlas::U(float(texX + border)), UIAtlas::U(float(texX + texW - border)),
                         UIAtlas::U(float(texX + texW))};
    const float vs[4] = {UIAtlas::V(float(texY)), UIAtlas::V(float(texY + border)), UIAtlas::V(float(texY + texH - border)),
                         UIAtlas::V(float(texY + texH))};
    std::vector<UVRect> out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (piece.width <= 1e-4f || piece.height <= 1e-4f) continue;
            out.push_back({piece, us[i], vs[j], us[i + 1], vs[j + 1]});
        }
    return out;
}

}  // namespace mn
