#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/ui/UIAtlas.h"

namespace mn {

/// One TrueType face (stb_truetype). Glyphs are drawn into the interface atlas the first time
/// they are needed at a pixel size, and kept there until the atlas is cleared.
class UIFont {
public:
    /// A glyph at one pixel size: where it sits in the atlas and how it is placed. Offsets are
    /// pixels from the pen on the baseline to the bitmap's bottom-left corner, y up.
    struct Glyph {
        AtlasRect rect;  ///< empty for blank glyphs (the space)
        float left = 0, bottom = 0;
        float advance = 0;
    };
    /// One line of laid-out text: codepoints [begin, end) and its width in pixels.
    struct Line {
        size_t begin = 0, end = 0;
        float width = 0;
    };

    /// Reads a .ttf file; the error names the file.
    static Result<std::unique_ptr<UIFont>> Load(const std::string& path);
    ~UIFont();
    UIFont(const UIFont&) = delete;
    UIFont& operator=(const UIFont&) = delete;

    /// The glyph of `codepoint` at `pixelHeight` (ascent to descent), drawn into `atlas` if new.
    /// Null when the atlas is full; `full` is then set.
    const Glyph* Get(UIAtlas& atlas, uint32_t codepoint, int pixelHeight, bool& full);
    /// Forgets every glyph (the atlas was cleared).
    void ForgetGlyphs() { _glyphs.clear(); }

    /// Baseline to the top of the tallest letters, and to the bottom of the deepest (negative),
    /// and the gap between lines, in pixels at `pixelHeight`.
    float Ascent(int pixelHeight) const;
    float Descent(int pixelHeight) const;
    float LineGap(int pixelHeight) const;
    /// Extra advance between two codepoints (usually negative), in pixels.
    float Kerning(uint32_t a, uint32_t b, int pixelHeight) const;
    /// Advance of a codepoint without drawing it, in pixels.
    float Advance(uint32_t codepoint, int pixelHeight) const;

    /// Breaks `text` into lines at '\n', and at spaces where a line would be wider than
    /// `maxWidth` pixels (a single word wider than that stays whole).
    std::vector<Line> Layout(const std::vector<uint32_t>& text, int pixelHeight, float maxWidth) const;

    /// The codepoints of UTF-8 text; broken sequences read as U+FFFD.
    static std::vector<uint32_t> Decode(std::string_view utf8);

private:
    UIFont();
    float Scale(int pixelHeight) const;

    struct Face;
    std::unique_ptr<Face> _face;
    std::vector<unsigned char> _data;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::vector<uint8_t> _scratch;
};

}  // namespace mn
