#pragma once
#include "platform/render/Renderer.h"

namespace mn {

/// The headless backend: draws nothing. A counting one counts what it would have drawn, with
/// the same batching as the OpenGL backend, so draw-call counts can be checked without a
/// window; a quiet one (what a scene has until a view is attached) is not even handed frames.
class NullRenderer : public Renderer {
public:
    enum class Mode { Count, Quiet };
    explicit NullRenderer(Mode mode = Mode::Count, int width = 540, int height = 1170) : _mode(mode) {
        SetSize(width, height);
    }

    void Draw(const RenderFrame& frame) override;
    void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                    TextureId texture) override;
    TextureId CreateTexture(int width, int height, const uint8_t* pixels) override;
    void UpdateTexture(TextureId, int, int, int, int, const uint8_t*) override {}
    void DestroyTexture(TextureId) override {}
    bool DrawsNothing() const override { return _mode == Mode::Quiet; }

private:
    Mode _mode;
    TextureId _nextTexture = 1;
};

}  // namespace mn
