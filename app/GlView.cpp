/*
 * Builds the surface, its OpenGL context and the renderer as one unit, and ties them to a scene.
 * Open makes them in that order and Attach then connects the renderers to the scene. Calls that
 * read pixels make the context current first, as OpenGL works on the current context of the
 * thread.
 */
#include "app/GlView.h"

#include <cstdlib>

#include "platform/render/RenderWorld.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIRenderer.h"
#include "platform/window/OffscreenSurface.h"

namespace mn {

Result<std::unique_ptr<GlView>> GlView::Open(const WindowSettings& settings, bool offscreen) {
    std::unique_ptr<GlView> view(new GlView());
    if (offscreen) {
        auto surface = OffscreenSurface::Create(settings.width, settings.height, settings.gles);
        if (!surface) return Error{"OpenGL cannot be had: " + surface.ErrorMessage()};
        view->_surface = std::move(surface.Value());
    } else {
        // SDL would otherwise fall back to a window nobody can see; a chosen driver is respected.
        const auto set = [](const char* name) {
            // A variable that is set but empty counts as not set.
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
            return Error{"window: no display to open it on (DISPLAY is not set)"};
        auto window = Window::Open(settings);
        if (!window) return window.GetError();
        // The plain pointer is taken before the move empties the result; _surface owns the window
        // from then on.
        view->_window = window.Value().get();
        view->_surface = std::move(window.Value());
    }
    // The renderer is created in this context, so it must be current by now.
    view->_surface->MakeCurrent();
    auto renderer = GlRenderer::Create(view->_surface->width(), view->_surface->height());
    if (!renderer) return renderer.GetError();
    view->_renderer = renderer.Value();
    return view;
}

GlView::~GlView() {
    // Releasing OpenGL objects needs their context current. The surface is null when Open failed
    // before making one.
    if (_surface) _surface->MakeCurrent();
    _ui.reset();
    _renderer.reset();
    _surface.reset();
}

void GlView::Attach(Scene& scene) {
    scene.Service<RenderWorld>().SetRenderer(_renderer);
    _ui = UIRenderer::Attach(scene);
}

void GlView::Resize(int width, int height) { _renderer->SetSize(width, height); }

Result<void> GlView::SaveScreenshot(const std::string& path) {
    _surface->MakeCurrent();
    return mn::SaveScreenshot(path, _renderer->width(), _renderer->height());
}

Picture GlView::ReadPicture() {
    _surface->MakeCurrent();
    return ReadFramebuffer(_renderer->width(), _renderer->height());
}

std::string GlView::Describe() const {
    return std::string(_window ? "window " : "off-screen ") + std::to_string(width()) + " x " + std::to_string(height()) +
           ", " + _renderer->description();
}

}  // namespace mn
