#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Color.h"

namespace mn {

/// RGBA8 pixels with rows from the bottom up, as OpenGL reads them back, so (x, y) are
/// screen pixels with y up like Camera::WorldToScreenPoint.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// Colour of a pixel (channels 0..1); coordinates are clamped into the image.
    Color At(int x, int y) const;
    /// Writes a PNG file (top row first, as picture viewers expect).
    Result<void> SavePng(const std::string& path) const;
};

}  // namespace mn
