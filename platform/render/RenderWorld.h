#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace mn {

class Camera;
class Component;
class Light;
class RenderSettings;
class MeshRenderer;
class LineRenderer;
class SpriteRenderer;
class ParticleSystem;

/// Placement that only a drawn picture needs (a shadow laid on the ground): the render
/// world runs it in the render moment, just before it gathers a frame, and only when its
/// renderer draws, so a scene that nobody looks at spends nothing on it.
class DrawPreparation {
public:
    virtual void PrepareDrawing() = 0;

protected:
    ~DrawPreparation() = default;
};

/// The scene's cameras, lights and renderers, and the backend that draws them.
/// `scene.Service<RenderWorld>()`; components join when they are created.
///
/// Each frame it simulates the particle systems in the animation moment (scaled time), and
/// in the render moment gathers what the active camera sees into a RenderFrame and hands it
/// to the current renderer, then runs the overlays (the interface). The renderer is a quiet
/// NullRenderer until the program attaches a window's renderer: with it, no frame is gathered.
class RenderWorld : public SceneService {
public:
    explicit RenderWorld(Scene& scene);

    void Add(Camera& camera);
    void Add(Light& light);
    void Add(RenderSettings& settings);
    void Add(MeshRenderer& renderer);
    void Add(LineRenderer& line);
    void Add(SpriteRenderer& sprite);
    void Add(ParticleSystem& system);
    /// `preparation` belongs to `owner`; it runs while the owner is alive, active and enabled,
    /// in the order added.
    void AddPreparation(const Component& owner, DrawPreparation& preparation);

    /// Replaces the backend; null goes back to a quiet NullRenderer. The renderer is shared so the
    /// program can keep it (and its GL context) alive across scenes.
    void SetRenderer(std::shared_ptr<Renderer> renderer);
    Renderer& renderer() const { return *_renderer; }
    const RenderStats& stats() const { return _renderer->stats(); }

    /// The camera that draws: enabled, on an active object, highest depth, first created of equals.
    Camera* ActiveCamera() const;
    /// What the active camera sees on a width x height screen, grouped for drawing.
    RenderFrame BuildFrame(int width, int height) const;
    /// Gathers a frame at the renderer's size, draws it, then the overlays. The render moment
    /// of the frame calls it; tests may call it directly.
    void Render();
    /// Moves every playing particle system on by `deltaTime` scaled seconds.
    void SimulateParticles(float deltaTime);

    /// Work drawn over the scene after each frame, in the order added (the interface).
    void AddOverlay(std::function<void(Renderer&)> overlay);

private:
    template <class T>
    std::vector<T*> Live(std::vector<ObjectId>& ids) const;
    static void Join(std::vector<ObjectId>& ids, const Object& o);
    /// Warns once when the scene has no camera to draw with.
    void NoteCamera(bool hasCamera);
    void PrepareDrawing();

    std::shared_ptr<Renderer> _renderer;
    mutable std::vector<ObjectId> _cameras, _lights, _settings, _meshes, _lines, _sprites, _particles;
    std::vector<std::function<void(Renderer&)>> _overlays;
    std::vector<std::pair<ObjectId, DrawPreparation*>> _preparations;
    bool _reportedNoCamera = false;
};

}  // namespace mn
