#include "platform/window/GlSurface.h"

#include "platform/render/GlRenderer.h"

namespace mn {

Result<void> GlSurface::SaveScreenshot(const std::string& path) {
    MakeCurrent();
    return mn::SaveScreenshot(path, width(), height());
}

}  // namespace mn
