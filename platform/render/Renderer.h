#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace mn {

/// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int meshes = 0;
    int lines = 0;
    int sprites = 0;
    int particles = 0;
    /// Screen-space triangles of overlays (the interface) and their draw calls (included above).
    int overlayTriangles = 0;
    /// Time spent in Draw, in milliseconds of real time.
    float milliseconds = 0;
    /// Frames drawn since the renderer was made.
    uint64_t frames = 0;
};

/// A corner of a screen-space triangle: pixels from the bottom-left, y up; texture
/// coordinates (0..1, v up) and a colour that multiplies the texture.
struct ScreenVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Color color = Color::White();
};

/// A texture made by Renderer::CreateTexture; 0 means none (plain white).
using TextureId = uint32_t;

/// Draws frames gathered by the render world. The null backend only counts; the OpenGL one
/// draws into the current GL framebuffer.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Draws one frame of the scene (clears, then draws, but does not present it).
    virtual void Draw(const RenderFrame& frame) = 0;
    /// True for a backend that shows nothing to anyone and keeps no account of it: the render
    /// world then gathers no frame for it at all.
    virtual bool DrawsNothing() const { return false; }
    /// Draws screen-space triangles over what is drawn so far (interfaces), blended, no depth.
    virtual void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                            TextureId texture) = 0;
    /// A texture from `width` x `height` RGBA8 pixels, rows bottom to top; `pixels` may be
    /// null for a blank one. 0 when it cannot be made.
    virtual TextureId CreateTexture(int width, int height, const uint8_t* pixels) = 0;
    /// Replaces a rectangle of a texture's pixels.
    virtual void UpdateTexture(TextureId texture, int x, int y, int width, int height, const uint8_t* pixels) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;

    /// Size in pixels of what is drawn into.
    int width() const { return _width; }
    int height() const { return _height; }
    /// Sets the size of what is drawn into (a window that was resized); sizes below 1 read as 1.
    void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }

    /// What the last frame drew; overlays drawn after it are added in.
    const RenderStats& stats() const { return _stats; }

protected:
    RenderStats _stats;
    int _width = 540;
    int _height = 1170;
};

}  // namespace mn
