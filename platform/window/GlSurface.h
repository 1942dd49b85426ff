#pragma once
#include <string>

#include "platform/base/Result.h"

namespace mn {

/// Something OpenGL draws into, with its own context (OpenGL 3.3 core or ES 3.0): a window or
/// an off-screen framebuffer.
class GlSurface {
public:
    virtual ~GlSurface() = default;

    /// Size of the drawing surface in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Makes this surface's context current and binds its framebuffer.
    virtual void MakeCurrent() = 0;
    /// Shows what was drawn (swaps a window's buffers; nothing off screen).
    virtual void Present() = 0;
    virtual bool IsOffscreen() const = 0;

    /// Saves what was drawn and not yet presented as a PNG file.
    Result<void> SaveScreenshot(const std::string& path);
};

/// In builds with the address sanitizer, keeps the OpenGL driver's modules loaded once a
/// context goes away, so that what the driver leaks at exit is reported under its own name
/// (and left out by the leak suppressions) instead of under an unloaded, unnamed module.
/// Does nothing in other builds. Call before a context is destroyed.
void KeepGlDriverLoadedForLeakReports();

}  // namespace mn
