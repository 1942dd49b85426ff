#include "platform/render/Picture.h"

#include <algorithm>

// Kept private to this file so another facility can include its own copy of the writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace mn {

Color Picture::At(int x, int y) const {
    if (empty()) return Color::Clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Result<void> Picture::SavePng(const std::string& path) const {
    if (empty() || rgba.size() != size_t(width) * size_t(height) * 4) return Error{path + ": no picture to write"};
    // The writer takes rows top first; ours start at the bottom.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        return Error{path + ": cannot write the PNG file"};
    return {};
}

}  // namespace mn
