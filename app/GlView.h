#pragma once
#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Picture.h"
#include "platform/window/GlSurface.h"
#include "platform/window/Window.h"

namespace mn {

class Scene;
class UIRenderer;

/// What the game is drawn into: a window or an off-screen surface with its OpenGL context, the
/// OpenGL renderer and the interface renderer. Attached to a scene, it draws every frame of it.
class GlView {
public:
    /// A window (`offscreen` false) or a display-less surface of the given size; the error says
    /// why OpenGL cannot be had.
    static Result<std::unique_ptr<GlView>> Open(const WindowSettings& settings, bool offscreen);
    /// The renderer goes before the surface whose context it was made in.
    ~GlView();
    GlView(const GlView&) = delete;
    GlView& operator=(const GlView&) = delete;

    /// Makes `scene` draw with this view after every frame: its 3D frame, then its screens.
    void Attach(Scene& scene);
    /// A new size of the drawing surface in pixels (the window was resized).
    void Resize(int width, int height);
    /// Saves the frame drawn and not yet shown as a PNG file.
    Result<void> SaveScreenshot(const std::string& path);
    /// The frame drawn and not yet shown (empty when there is no picture to read).
    Picture ReadPicture();
    /// Shows the frame drawn (swaps a window's buffers).
    void Present() { _surface->Present(); }

    /// The window, or null off screen.
    Window* window() const { return _window; }
    GlRenderer& renderer() const { return *_renderer; }
    UIRenderer* ui() const { return _ui.get(); }
    int width() const { return _renderer->width(); }
    int height() const { return _renderer->height(); }
    /// "window 540 x 1170, OpenGL 4.5 ..." for the log.
    std::string Describe() const;

private:
    GlView() = default;

    std::unique_ptr<GlSurface> _surface;
    Window* _window = nullptr;
    std::shared_ptr<GlRenderer> _renderer;
    std::shared_ptr<UIRenderer> _ui;
};

}  // namespace mn
