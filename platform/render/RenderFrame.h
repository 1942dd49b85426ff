#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"

namespace mn {

class Component;
struct Mesh;

/// The active camera's view, as the backends need it.
struct CameraView {
    Matrix4x4 view = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    Matrix4x4 viewProjection = Matrix4x4::Identity();
    Vector3 position;
    Vector3 forward = Vector3::Forward();
    Vector3 right = Vector3::Right();
    Vector3 up = Vector3::Up();
    Color clearColor = Color::Black();
};

/// The sun, the ambient light and the fog of one frame.
struct Lighting {
    bool hasSun = false;
    /// Unit direction from the surface towards the sun.
    Vector3 toSun = Vector3::Up();
    /// Sun colour times intensity.
    Color sun = Color::Black();
    Color ambient = Color::Black();
    bool fog = false;
    Color fogColor;
    float fogStart = 0;
    float fogEnd = 1;
};

/// Opaque copies of one submesh with one look: one instanced draw.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    Material material;
    std::vector<Matrix4x4> models;
};

/// One blended submesh copy, drawn in back-to-front order.
struct BlendedMesh {
    const Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    Material material;
    Matrix4x4 model;
};

enum class EffectKind { Line, Sprite, Particles };

/// A line, sprite or particle system, built into camera-facing quads by the backend.
/// `source` is valid while the frame is drawn.
struct EffectItem {
    EffectKind kind = EffectKind::Line;
    const Component* source = nullptr;
    uint32_t quadCount = 0;
};

/// One entry of the back-to-front list: a blended mesh or an effect.
struct BlendedEntry {
    float depth = 0;
    bool isEffect = false;
    uint32_t index = 0;
};

/// What one frame would cost: the same counts for every backend.
struct FrameCounts {
    int drawCalls = 0;
    int64_t triangles = 0;
    int meshes = 0;
    int lines = 0;
    int sprites = 0;
    int particles = 0;
};

/// Everything the active camera sees in one frame, gathered from the scene's renderers and
/// already grouped for drawing: opaque batches, then blended things back to front.
struct RenderFrame {
    int width = 1;
    int height = 1;
    bool hasCamera = false;
    CameraView camera;
    Lighting lighting;
    std::vector<MeshBatch> opaque;
    std::vector<BlendedMesh> blendedMeshes;
    std::vector<EffectItem> effects;
    /// Back to front. Consecutive effects are drawn by one call, as are consecutive copies of
    /// the same blended submesh and look.
    std::vector<BlendedEntry> blended;

    FrameCounts Count() const;
    /// Whether blended entry i continues the draw call of entry i - 1.
    bool JoinsPrevious(size_t i) const;
};

}  // namespace mn
