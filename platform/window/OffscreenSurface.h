#pragma once
#include <memory>

#include "platform/base/Result.h"
#include "platform/window/GlSurface.h"
#include "platform/window/Window.h"

namespace mn {

/// An OpenGL 3.3 core (or, `es`, OpenGL ES 3.0) context with no window: Mesa's EGL without a
/// display, drawing into a framebuffer object. For screenshots and tests on machines with no X
/// server.
class OffscreenSurface : public GlSurface {
public:
    /// Fails with the reason when EGL, a display-less EGL platform or the context cannot be had.
    static Result<std::unique_ptr<OffscreenSurface>> Create(int width, int height, bool es = false);
    ~OffscreenSurface() override;
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    int width() const override { return _width; }
    int height() const override { return _height; }
    void MakeCurrent() override;
    void Present() override {}
    bool IsOffscreen() const override { return true; }

private:
    OffscreenSurface() = default;
    Result<void> MakeFramebuffer();

    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
};

/// A window when there is a display, otherwise (or when `offscreen`) an off-screen surface;
/// the error says why neither could be had.
Result<std::unique_ptr<GlSurface>> OpenGlSurface(const WindowSettings& settings, bool offscreen = false);

}  // namespace mn
