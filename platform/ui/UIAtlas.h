#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/render/Renderer.h"

namespace mn {

/// A place in the atlas, in texels from the bottom-left.
struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

/// One texture that holds every picture the interface draws (sprites, glyphs, a white block
/// for plain rectangles), so a whole screen is one draw call. Pictures are packed in shelves;
/// a copy is kept in memory and changed rows are sent to the renderer before drawing. Only
/// the rows the shelves have reached are ever touched, in memory or in the texture.
class UIAtlas {
public:
    static constexpr int SIZE = 2048;
    /// Empty texels left round every picture, so filtering never bleeds a neighbour in.
    static constexpr int PADDING = 1;

    UIAtlas();

    /// Room for a width x height picture, or an empty rect when the atlas is full.
    AtlasRect Allocate(int width, int height);
    /// Copies RGBA8 pixels (rows bottom to top) into a rect that Allocate gave.
    void Write(const AtlasRect& at, const uint8_t* rgba);
    /// Sets a rect's texels to white with the given coverage per texel (rows bottom to top).
    void WriteCoverage(const AtlasRect& at, const uint8_t* alpha);
    /// Forgets every picture (the texture itself is kept and rewritten).
    void Clear();

    /// The texture for `renderer`, made (or brought up to date) before it is drawn with.
    /// A different renderer than last time gets a texture of its own.
    TextureId Sync(Renderer& renderer);
    /// Texture coordinates of a texel position.
    static float U(float x) { return x / float(SIZE); }
    static float V(float y) { return y / float(SIZE); }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    /// Rows from the bottom that hold (or held, since the last clear) a picture.
    int UsedRows() const { return std::min(SIZE, _shelfY + _shelfHeight); }
    /// Zeroed on allocation by the system: pages no picture reached cost nothing.
    std::unique_ptr<uint8_t[], Free> _pixels;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    int _dirtyMin = SIZE, _dirtyMax = -1;  // changed rows, inclusive
    Renderer* _owner = nullptr;
    uint64_t _ownerFrames = 0;
    TextureId _texture = 0;
};

}  // namespace mn
