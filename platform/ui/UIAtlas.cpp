#include "platform/ui/UIAtlas.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mn {

UIAtlas::UIAtlas() : _pixels(static_cast<uint8_t*>(std::calloc(size_t(SIZE) * SIZE, 4))) {
    if (!_pixels) throw std::bad_alloc();
}

AtlasRect UIAtlas::Allocate(int width, int height) {
    const int w = width + 2 * PADDING, h = height + 2 * PADDING;
    if (width <= 0 || height <= 0 || w > SIZE || h > SIZE) return {};
    if (_shelfX + w > SIZE) {  // next shelf
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > SIZE) return {};
    AtlasRect r{_shelfX + PADDING, _shelfY + PADDING, width, height};
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    return r;
}

void UIAtlas::Write(const AtlasRect& at, const uint8_t* rgba) {
    if (at.empty()) return;
    for (int row = 0; row < at.height; ++row)
        std::memcpy(&_pixels[(size_t(at.y + row) * SIZE + size_t(at.x)) * 4], rgba + size_t(row) * at.width * 4,
                    size_t(at.width) * 4);
    _dirtyMin = std::min(_dirtyMin, at.y);
    _dirtyMax = std::max(_dirtyMax, at.y + at.height - 1);
}

void UIAtlas::WriteCoverage(const AtlasRect& at, const uint8_t* alpha) {
    if (at.empty()) return;
    for (int row = 0; row < at.height; ++row) {
        uint8_t* p = &_pixels[(size_t(at.y + row) * SIZE + size_t(at.x)) * 4];
        for (int col = 0; col < at.width; ++col, p += 4) {
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha[size_t(row) * at.width + size_t(col)];
        }
    }
    _dirtyMin = std::min(_dirtyMin, at.y);
    _dirtyMax = std::max(_dirtyMax, at.y + at.height - 1);
}

void UIAtlas::Clear() {
    // Rows above the shelves were never written: they are still zero.
    const int used = UsedRows();
    std::memset(_pixels.get(), 0, size_t(used) * SIZE * 4);
    _shelfX = _shelfY = _shelfHeight = 0;
    _dirtyMin = 0;
    _dirtyMax = std::max(_dirtyMax, used - 1);
}

TextureId UIAtlas::Sync(Renderer& renderer) {
    // A renderer whose frame count went back is another one at the same address.
    const bool same = _owner == &renderer && _texture != 0 && renderer.stats().frames >= _ownerFrames;
    _ownerFrames = renderer.stats().frames;
    if (!same) {
        _owner = &renderer;
        // A blank texture, then the rows in use; the rest is never sampled.
        _texture = renderer.CreateTexture(SIZE, SIZE, nullptr);
        _dirtyMin = 0;
        _dirtyMax = std::max(_dirtyMax, UsedRows() - 1);
    }
    if (_dirtyMax >= _dirtyMin) {
        // Whole rows are contiguous in memory, so they go in one piece.
        renderer.UpdateTexture(_texture, 0, _dirtyMin, SIZE, _dirtyMax - _dirtyMin + 1,
                               &_pixels[size_t(_dirtyMin) * SIZE * 4]);
        _dirtyMin = SIZE;
        _dirtyMax = -1;
    }
    return _texture;
}

}  // namespace mn
