// The interface atlas sends a texture exactly what it holds: what a renderer's texture would
// contain is rebuilt here from the calls it receives.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/render/NullRenderer.h"
#include "platform/ui/UIAtlas.h"

namespace mn {
namespace {

// Keeps the texels of every texture it is asked to make, as sent.
class TextureKeeper : public NullRenderer {
public:
    TextureId CreateTexture(int width, int height, const uint8_t* pixels) override {
        const TextureId id = NullRenderer::CreateTexture(width, height, pixels);
        auto& t = textures[id];
        t.assign(size_t(width) * height * 4, kUnset);
        if (pixels) t.assign(pixels, pixels + t.size());
        return id;
    }
    void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* pixels) override {
        auto& t = textures[id];
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width * 4; ++col)
                t[(size_t(y + row) * UIAtlas::SIZE + size_t(x)) * 4 + size_t(col)] = pixels[size_t(row) * width * 4 + col];
    }
    /// Texel (x, y) of a texture as sent, channel `c`.
    int At(TextureId id, int x, int y, int c) const {
        return textures.at(id)[(size_t(y) * UIAtlas::SIZE + size_t(x)) * 4 + size_t(c)];
    }
    static constexpr uint8_t kUnset = 77;
    std::map<TextureId, std::vector<uint8_t>> textures;
};

TEST(UIAtlasTest, EveryTextureHoldsThePicturesAndTheirPaddingAfterSyncs) {
    UIAtlas atlas;
    const std::vector<uint8_t> red(3 * 2 * 4, 200), coverage(4 * 5, 90);
    const AtlasRect a = atlas.Allocate(3, 2);
    atlas.Write(a, red.data());
    TextureKeeper first;
    const TextureId t1 = atlas.Sync(first);
    EXPECT_EQ(first.At(t1, a.x, a.y, 0), 200);
    EXPECT_EQ(first.At(t1, a.x - 1, a.y, 0), 0) << "the padding is sent empty";

    // A picture added after the texture was made reaches it on the next sync...
    const AtlasRect b = atlas.Allocate(4, 5);
    atlas.WriteCoverage(b, coverage.data());
    EXPECT_EQ(atlas.Sync(first), t1);
    EXPECT_EQ(first.At(t1, b.x + 3, b.y + 4, 3), 90);
    EXPECT_EQ(first.At(t1, b.x + 3, b.y + 4, 0), 255);

    // ...a second renderer gets both, though nothing changed since...
    TextureKeeper second;
    const TextureId t2 = atlas.Sync(second);
    EXPECT_EQ(second.At(t2, a.x + 2, a.y + 1, 0), 200);
    EXPECT_EQ(second.At(t2, b.x, b.y, 3), 90);

    // ...and after a clear, the old pictures are gone from the texture too.
    atlas.Clear();
    const AtlasRect c = atlas.Allocate(1, 1);
    const uint8_t white[4] = {255, 255, 255, 255};
    atlas.Write(c, white);
    atlas.Sync(second);
    EXPECT_EQ(second.At(t2, c.x, c.y, 0), 255);
    EXPECT_EQ(second.At(t2, b.x + 3, b.y + 4, 3), 0) << "the cleared rows are sent again";
}

}  // namespace
}  // namespace mn
