#pragma once
#include "platform/render/Renderer.h"

namespace mn {

/// The headless backend: draws nothing and counts what it would have drawn, with the same
/// batching as the OpenGL backend, so draw-call counts can be checked without a window.
class NullRenderer : public Renderer {
public:
    NullRenderer(int width = 540, int height = 1170) { SetSize(width, height); }

    void Draw(const RenderFrame& frame) override;
    void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                    TextureId texture) override;
    TextureId CreateTexture(int width, int height, const uint8_t* pixels) override;
    void UpdateTexture(TextureId, int, int, int, int, const uint8_t*) override {}
    void DestroyTexture(TextureId) override {}

private:
    TextureId _nextTexture = 1;
};

}  // namespace mn
