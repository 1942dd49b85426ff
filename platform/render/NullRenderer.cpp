/*
 * Stands in for a drawing backend by keeping statistics only. Draw starts the figures afresh from
 * the frame's counts, and DrawScreen adds overlay triangles on top, so it must follow Draw to
 * count towards that frame.
 */
#include "platform/render/NullRenderer.h"

namespace mn {

void NullRenderer::Draw(const RenderFrame& frame) {
    const FrameCounts c = frame.Count();
    // Taken before the reset, as the frame total is the one figure carried over.
    const uint64_t frames = _stats.frames + 1;
    _stats = RenderStats{};
    _stats.drawCalls = c.drawCalls;
    _stats.triangles = c.triangles;
    _stats.meshes = c.meshes;
    _stats.lines = c.lines;
    _stats.sprites = c.sprites;
    _stats.particles = c.particles;
    _stats.frames = frames;
}

void NullRenderer::DrawScreen(const std::vector<ScreenVertex>&, const std::vector<uint32_t>& indices, TextureId) {
    if (indices.empty()) return;
    _stats.drawCalls += 1;
    _stats.triangles += static_cast<int64_t>(indices.size() / 3);
    _stats.overlayTriangles += static_cast<int>(indices.size() / 3);
}

TextureId NullRenderer::CreateTexture(int width, int height, const uint8_t*) {
    return width > 0 && height > 0 ? _nextTexture++ : 0;
}

}  // namespace mn
