#include "platform/window/GlSurface.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <vector>
#endif

#include "platform/render/GlRenderer.h"

namespace mn {

Result<void> GlSurface::SaveScreenshot(const std::string& path) {
    MakeCurrent();
    return mn::SaveScreenshot(path, width(), height());
}

void KeepGlDriverLoadedForLeakReports() {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa loads its driver (a *_dri.so) with dlopen and closes it when the display goes; the
    // names are gathered first, since the loader is not to be re-entered from its own walk.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace mn
