#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"

namespace mn {

/// The OpenGL backend, for an OpenGL 3.3 core or an OpenGL ES 3.0 context (the phones'), with
/// one code path: only calls both have, shaders from one source with either header. Draws into whatever framebuffer is bound when Draw is called
/// (a window's, or an off-screen one). Opaque submeshes of one look are drawn with one
/// instanced call; blended ones and the camera-facing quads of lines, sprites and particles
/// are drawn back to front with their own calls, consecutive effects sharing one.
/// Lighting: one directional sun without shadows plus ambient, emission added, linear fog.
///
/// Every call needs the GL context it was created with to be current on this thread.
class GlRenderer : public Renderer {
public:
    /// Compiles the shaders and makes the buffers in the current context. Fails with the
    /// reason when there is no context, it is older than 3.3 (ES: 3.0), or a shader does not compile.
    static Result<std::shared_ptr<GlRenderer>> Create(int width, int height);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(const RenderFrame& frame) override;
    void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                    TextureId texture) override;
    TextureId CreateTexture(int width, int height, const uint8_t* pixels) override;
    void UpdateTexture(TextureId texture, int x, int y, int width, int height, const uint8_t* pixels) override;
    void DestroyTexture(TextureId texture) override;

    /// The pixels of the bound framebuffer (what the last Draw made, before it is presented).
    Picture ReadPixels() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe": version and renderer strings.
    const std::string& description() const { return _description; }
    /// The context is OpenGL ES.
    bool es() const { return _es; }

private:
    GlRenderer() = default;
    Result<void> Init();

    struct GpuMesh {
        unsigned vao = 0, vertices = 0, indices = 0;
    };
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, cameraPosition = -1, fog = -1, fogColor = -1;
    };
    const GpuMesh& Upload(const Mesh& mesh);
    void UseScene(const Program& program, const RenderFrame& frame);
    void DrawInstances(const Mesh& mesh, uint32_t submesh, const Material& material, size_t firstInstance, size_t count);

    std::string _description;
    bool _es = false;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    Program _meshProgram, _effectProgram;
    int _color = -1, _emission = -1, _toSun = -1, _sunColor = -1, _ambient = -1;
    unsigned _screenProgram = 0;
    int _screenSize = -1, _screenTexture = -1;
    unsigned _instanceBuffer = 0;
    unsigned _effectVao = 0, _effectVertices = 0, _effectIndices = 0;
    unsigned _screenVao = 0, _screenVertices = 0, _screenIndices = 0;
    unsigned _white = 0;
    std::vector<float> _instanceData;
    std::vector<EffectVertex> _effectData;
    std::vector<uint32_t> _effectIndexData;
};

/// The pixels of the current GL framebuffer (the back buffer before it is presented); empty
/// without a current context.
Picture ReadFramebuffer(int width, int height);
/// Saves the current GL framebuffer as a PNG file.
Result<void> SaveScreenshot(const std::string& path, int width, int height);

}  // namespace mn
