#pragma once
// An OpenGL surface for rendering tests: a window on the display, on an Xvfb server that the
// test program starts itself when there is no display, or else a display-less EGL surface.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/GlRenderer.h"
#include "platform/window/GlSurface.h"

namespace mn::test {

class GlEnvironment {
public:
    /// Starts Xvfb if needed (once per program) and opens a width x height surface with a
    /// GL renderer sized to it. On failure `why` says what was missing.
    ~GlEnvironment() { Close(); }
    bool Open(int width, int height, bool offscreen = false);
    void Close();

    GlSurface& surface() { return *_surface; }
    const std::shared_ptr<GlRenderer>& renderer() const { return _renderer; }
    const std::string& why() const { return _why; }
    /// Where the pictures come from, for the test log.
    std::string Describe() const;

private:
    std::unique_ptr<GlSurface> _surface;
    std::shared_ptr<GlRenderer> _renderer;
    std::string _why;
};

/// Starts an Xvfb server for this program unless DISPLAY is set; false when it cannot.
bool EnsureDisplay(std::string& why);

}  // namespace mn::test

/// Skips the test, saying why, when OpenGL cannot be had on this machine.
#define MN_OPEN_GL_OR_SKIP(env, width, height, offscreen)                                        \
    do {                                                                                         \
        if (!(env).Open(width, height, offscreen)) GTEST_SKIP() << "OpenGL cannot be had: " << (env).why(); \
    } while (0)
