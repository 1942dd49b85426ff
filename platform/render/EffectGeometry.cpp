/*
 * Turns lines, sprites and particle systems into coloured quads in world space, laid out for one
 * camera. AppendEffect picks the builder by kind, and the builders hand their corners to Quad,
 * which adds four vertices and six indices to the caller's arrays. Nothing is cleared here, so
 * several effects can be gathered in the same two arrays and drawn from index ranges. Lines go
 * through LinePath first, which settles where the ribbon needs corners.
 */
#include "platform/render/EffectGeometry.h"

#include <algorithm>

#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace mn {

// Merges the points with the sorted key times in one walk, so the path comes out in order along
// the line. Points at x = 0, 3 and 4 get t = 0, 0.75 and 1; a key at 0.5 falls in the first
// stretch with f = 0.5 / 0.75 = 0.667 and adds a point at x = 2. Fewer than two points give an
// empty path.
std::vector<LinePoint> LinePath(const LineRenderer& line) {
    const std::vector<Vector3> points = line.WorldPositions();
    std::vector<LinePoint> path;
    if (points.size() < 2) return path;
    std::vector<float> along(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    const float total = along.back();
    if (total <= 1e-6f) return path;

    std::vector<float> keys;
    for (const auto& k : line.colorGradient.colorKeys()) keys.push_back(k.time);
    for (const auto& k : line.colorGradient.alphaKeys()) keys.push_back(k.time);
    std::sort(keys.begin(), keys.end());

    size_t key = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const float t = along[i] / total;
        if (i > 0) {
            const float t0 = along[i - 1] / total;
            for (; key < keys.size() && keys[key] < t; ++key) {
                // A key at or before the start of the stretch needs no extra point, and a stretch
                // too short to divide by is passed over. The cursor still moves on, so a skipped
                // key is not looked at again.
                if (keys[key] <= t0 || t - t0 <= 1e-6f) continue;
                const float f = (keys[key] - t0) / (t - t0);
                path.push_back({Vector3::LerpUnclamped(points[i - 1], points[i], f), keys[key]});
            }
        }
        path.push_back({points[i], t});
    }
    return path;
}

namespace {

// The corners must go round the quad in order, because the two triangles 0-1-2 and 0-2-3 share the
// diagonal from corner 0 to corner 2. Indices count from the vertices already in `v`.
void Quad(std::vector<EffectVertex>& v, std::vector<uint32_t>& idx, const EffectVertex (&corners)[4]) {
    const auto base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), std::begin(corners), std::end(corners));
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AppendLine(const LineRenderer& line, const CameraView& cam, std::vector<EffectVertex>& v, std::vector<uint32_t>& idx) {
    const std::vector<LinePoint> path = LinePath(line);
    if (path.size() < 2) return;
    std::vector<EffectVertex> left(path.size()), right(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // An end point stands in for its own missing neighbour, so its tangent follows its one
        // segment. Inner points use both neighbours, and adjoining quads meet on the same left and
        // right corners.
        const Vector3 before = path[i == 0 ? 0 : i - 1].position;
        const Vector3 after = path[std::min(i + 1, path.size() - 1)].position;
        const Vector3 tangent = (after - before).Normalized();
        // The ribbon lies across the line and across the view, so it shows its full width.
        Vector3 side = Vector3::Cross(tangent, cam.position - path[i].position).Normalized();
        // A unit vector has squared length 1, so a value under 0.5 means the cross product
        // vanished: the line runs straight towards or away from the camera there.
        if (side.SqrMagnitude() < 0.5f) side = cam.right;
        const float half = 0.5f * Mathf::Lerp(line.startWidth, line.endWidth, path[i].t);
        const Color c = line.colorGradient.Evaluate(path[i].t);
        left[i] = {path[i].position - side * half, c, 0, path[i].t, 0};
        right[i] = {path[i].position + side * half, c, 1, path[i].t, 0};
    }
    for (size_t i = 0; i + 1 < path.size(); ++i) Quad(v, idx, {left[i], right[i], right[i + 1], left[i + 1]});
}

void Billboard(const CameraView& cam, Vector3 centre, float halfX, float halfY, Color c, SpriteShape shape,
               std::vector<EffectVertex>& v, std::vector<uint32_t>& idx) {
    const Vector3 x = cam.right * halfX, y = cam.up * halfY;
    const auto s = static_cast<float>(shape);
    Quad(v, idx, {{centre - x - y, c, 0, 0, s}, {centre + x - y, c, 1, 0, s}, {centre + x + y, c, 1, 1, s},
                  {centre - x + y, c, 0, 1, s}});
}

void AppendSprite(const SpriteRenderer& sprite, const CameraView& cam, std::vector<EffectVertex>& v,
                  std::vector<uint32_t>& idx) {
    const Vector3 scale = sprite.transform().lossyScale();
    const float halfX = 0.5f * sprite.size * scale.x, halfY = 0.5f * sprite.size * scale.y;
    // A flat sprite spans its transform's right and forward axes, so it turns with the object and
    // not with the camera.
    if (sprite.flat) {
        const Transform& t = sprite.transform();
        const Vector3 centre = t.position(), x = t.right() * halfX, y = t.forward() * halfY;
        const auto shape = static_cast<float>(SpriteRenderer::ShapeOf(sprite.sprite));
        const Color c = sprite.color;
        Quad(v, idx, {{centre - x - y, c, 0, 0, shape}, {centre + x - y, c, 1, 0, shape},
                      {centre + x + y, c, 1, 1, shape}, {centre - x + y, c, 0, 1, shape}});
        return;
    }
    Billboard(cam, sprite.transform().position(), halfX, halfY, sprite.color, SpriteRenderer::ShapeOf(sprite.sprite),
              v, idx);
}

void AppendParticles(const ParticleSystem& system, const CameraView& cam, std::vector<EffectVertex>& v,
                     std::vector<uint32_t>& idx) {
    const auto& particles = system.particles();
    std::vector<uint32_t> order(particles.size());
    std::vector<float> depth(particles.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        depth[i] = Vector3::Dot(particles[i].position - cam.position, cam.forward);
    }
    // Farthest first along the view direction, as blending needs. Sorting indices leaves the
    // system's own particles in place.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return depth[a] > depth[b]; });
    const SpriteShape shape = SpriteRenderer::ShapeOf(system.sprite);
    for (uint32_t i : order) {
        const Particle& p = particles[i];
        // A particle without a positive lifetime counts as at the end of its life, which also
        // avoids dividing by zero.
        const float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
        const float half = 0.5f * p.size * system.SizeAt(life);
        Billboard(cam, p.position, half, half, p.color * system.colorOverLifetime.Evaluate(life), shape, v, idx);
    }
}

}  // namespace

void AppendEffect(const EffectItem& item, const CameraView& camera, std::vector<EffectVertex>& vertices,
                  std::vector<uint32_t>& indices) {
    // The kind must match the real type of the source, because static_cast does not check it.
    switch (item.kind) {
        case EffectKind::Line: AppendLine(static_cast<const LineRenderer&>(*item.source), camera, vertices, indices); break;
        case EffectKind::Sprite:
            AppendSprite(static_cast<const SpriteRenderer&>(*item.source), camera, vertices, indices);
            break;
        case EffectKind::Particles:
            AppendParticles(static_cast<const ParticleSystem&>(*item.source), camera, vertices, indices);
            break;
    }
}

}  // namespace mn
