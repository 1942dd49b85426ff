/*
 * Gives rendering tests an OpenGL surface and a renderer sized to it, trying a window first and an
 * off-screen surface when that fails. EnsureDisplay settles once per process whether there is a
 * display; if it has to start Xvfb, it publishes the server's number in DISPLAY, which must happen
 * before Open asks for a window. The server's pid is shared with an exit handler that stops it.
 */
#include "GlTestSupport.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/window/OffscreenSurface.h"
#include "platform/window/Window.h"

namespace mn::test {

namespace {

pid_t g_xvfb = 0;

void StopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        // Reaps the child, so no zombie is left and the pid can be forgotten.
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

}  // namespace

bool EnsureDisplay(std::string& why) {
    static bool tried = false, ok = false;
    static std::string reason;
    if (tried) {
        why = reason;
        return ok;
    }
    // Set before the attempt, so a failure is remembered too and later calls don't wait for Xvfb
    // again.
    tried = true;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return ok = true;

    // Xvfb picks a free display number itself and writes it to the pipe once it is ready,
    // so programs run in parallel never fight over a number.
    int fds[2];
    if (pipe(fds) != 0) {
        why = reason = "cannot make a pipe for Xvfb";
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The server goes with the test program, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers inherited from the parent,
        // and the closed pipe ends the parent's wait at once.
        _exit(127);
    }
    // While the parent held this end, read could not report end-of-file after the child's death.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        why = reason = "cannot start Xvfb";
        return false;
    }
    g_xvfb = child;
    std::atexit(StopXvfb);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline. The 15 seconds apply to
    // each wait, not to the sum.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        StopXvfb();
        why = reason = "no DISPLAY and Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return ok = true;
}

bool GlEnvironment::Open(int width, int height, bool offscreen) {
    Close();
    // Software GL gives the same pixels on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string reasons;
    if (!offscreen) {
        std::string displayWhy;
        if (EnsureDisplay(displayWhy)) {
            WindowSettings settings;
            settings.title = "render test";
            settings.width = width;
            settings.height = height;
            settings.vsync = false;
            settings.resizable = false;
            auto window = Window::Open(settings);
            if (window) _surface = std::move(window.Value());
            else reasons = window.ErrorMessage() + "; ";
        } else {
            reasons = displayWhy + "; ";
        }
    }
    if (!_surface) {
        auto surface = OffscreenSurface::Create(width, height);
        if (surface) _surface = std::move(surface.Value());
        else reasons += surface.ErrorMessage();
    }
    if (!_surface) {
        _why = reasons;
        return false;
    }
    // GL calls need a current context, so this comes before the renderer is created.
    _surface->MakeCurrent();
    auto renderer = GlRenderer::Create(_surface->width(), _surface->height());
    if (!renderer) {
        _why = renderer.ErrorMessage();
        // Keeps surface and renderer both set or both empty, which Describe relies on.
        _surface.reset();
        return false;
    }
    _renderer = renderer.Value();
    return true;
}

void GlEnvironment::Close() {
    // The renderer goes first, with its context current, because the surface owns that context.
    if (_surface) _surface->MakeCurrent();
    _renderer.reset();
    _surface.reset();
}

std::string GlEnvironment::Describe() const {
    if (!_surface) return "no surface";
    std::string where = _surface->IsOffscreen() ? "off-screen EGL" : std::string("window on DISPLAY ") + std::getenv("DISPLAY");
    return where + ", " + std::to_string(_surface->width()) + " x " + std::to_string(_surface->height()) + ", " +
           _renderer->description();
}

}  // namespace mn::test
