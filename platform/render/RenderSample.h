#pragma once
#include <vector>

namespace mn {

class Scene;
class Camera;
class MeshRenderer;
class LineRenderer;

/// A small arena to look at the renderer with: a floor, rows of capsule enemies (the middle
/// one of the front row glowing as if controlled), a red-to-green laser from the viewpoint to the glowing one,
/// a sun and fog. Used by the render tests, the sample picture and benchmarks.
struct RenderSampleSettings {
    int enemies = 5;
    bool fog = true;
    /// Columns of the enemy grid.
    int columns = 5;
};

struct RenderSampleScene {
    Camera* camera = nullptr;
    MeshRenderer* floor = nullptr;
    std::vector<MeshRenderer*> enemies;
    LineRenderer* laser = nullptr;
};

RenderSampleScene BuildRenderSample(Scene& scene, const RenderSampleSettings& settings = {});

}  // namespace mn
