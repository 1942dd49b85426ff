/*
 * Makes an OpenGL context that needs no window, and chooses between that and a real window for the
 * caller. OpenGlSurface tries Window::Open when the environment names a display, and turns to
 * OffscreenSurface::Create when there is none or the window fails. Create works through the EGL
 * library, display, context and framebuffer in that order, and stores the handles in the object as
 * they come to exist, so that an early return leaves the destructor to release them.
 */
#include "platform/window/OffscreenSurface.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/window/Window.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace mn {

namespace {

// eglGetError also resets the error it returns, so call this once, straight after the EGL call
// that failed.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", eglGetError());
    return std::string("off-screen OpenGL: ") + what + " (EGL error " + code + ")";
}

}  // namespace

Result<std::unique_ptr<OffscreenSurface>> OffscreenSurface::Create(int width, int height, bool es) {
    // The EGL dispatcher gives up the whole program when the library is missing; ask first.
    if (!dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL))
        return Error{"off-screen OpenGL: libEGL.so.1 is not installed (Debian package libegl1 and libegl-mesa0)"};

    std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
    s->_width = std::max(width, 1);
    s->_height = std::max(height, 1);

    EGLDisplay display = EGL_NO_DISPLAY;
    // Asked without a display, this looks at the client extensions, the ones EGL can list before a
    // display exists.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return Error{EglError("EGL offers no display-less platform")};
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return Error{EglError("cannot start EGL")};
    // Kept only once eglInitialize has worked, so the destructor never terminates a display that
    // was not started.
    s->_display = display;
    // Decides which kind of context eglCreateContext makes, so it has to come before that call.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return Error{EglError(es ? "EGL offers no OpenGL ES" : "EGL offers no desktop OpenGL")};

    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // No match is not the end: a null config asks for a context without one, which drivers with
    // EGL_KHR_no_config_context accept. Elsewhere the context creation below fails and reports it.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found == 0) config = nullptr;
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
    if (context == EGL_NO_CONTEXT)
        return Error{EglError(es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context")};
    s->_context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Error{EglError("cannot use a context without a surface")};
    if (auto r = s->MakeFramebuffer(); !r) return r.GetError();
    return s;
}

// Needs the context current. Leaves the new framebuffer bound, so a surface fresh from Create can
// be drawn into at once.
Result<void> OffscreenSurface::MakeFramebuffer() {
    glGenFramebuffers(1, &_framebuffer);
    glGenRenderbuffers(1, &_color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    // Depth and stencil share one buffer, which is why it goes to the combined attachment point
    // below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Error{"off-screen OpenGL: the framebuffer is incomplete"};
    return {};
}

void OffscreenSurface::MakeCurrent() {
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

OffscreenSurface::~OffscreenSurface() {
    KeepGlDriverLoadedForLeakReports();
    if (_context) {
        // The deletes below act on the current context, which may be another surface's by now.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context);
        const GLuint buffers[] = {_color, _depth};
        glDeleteRenderbuffers(2, buffers);
        glDeleteFramebuffers(1, &_framebuffer);
        // EGL puts off destroying a context while it is current, so it is let go first. Afterwards
        // no context is current on this thread.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
    }
    if (_display) eglTerminate(_display);
}

Result<std::unique_ptr<GlSurface>> OpenGlSurface(const WindowSettings& settings, bool offscreen) {
    std::string why;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if (!offscreen && ((display && *display) || (wayland && *wayland))) {
        auto window = Window::Open(settings);
        if (window) return std::unique_ptr<GlSurface>(std::move(window.Value()));
        // Kept for the final error only; when the off-screen surface works, the window's reason is
        // dropped.
        why = window.ErrorMessage() + "; ";
    } else if (!offscreen) {
        why = "window: no display (DISPLAY is not set); ";
    }
    auto surface = OffscreenSurface::Create(settings.width, settings.height, settings.gles);
    if (surface) return std::unique_ptr<GlSurface>(std::move(surface.Value()));
    return Error{"OpenGL cannot be had: " + why + surface.ErrorMessage()};
}

}  // namespace mn
