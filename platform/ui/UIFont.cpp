/*
 * Turns a TrueType file and UTF-8 text into what is needed to draw letters: codepoints, line
 * breaks and glyph bitmaps in the atlas. Text goes through Decode, then Layout, then Get for the
 * codepoints of a line. Layout and Get take their widths from the same Advance, so measured and
 * drawn lines agree. Glyphs are cached together with their atlas positions, which is why
 * ForgetGlyphs must go with a clearing of the atlas.
 */
#include "platform/ui/UIFont.h"

#include <cmath>
#include <fstream>

// Kept private to this file, so another facility may include its own copy of the library.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace mn {

struct UIFont::Face {
    // stb_truetype keeps a pointer to the font bytes in here, so _data must stay unchanged while
    // the face is in use.
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

UIFont::UIFont() : _face(std::make_unique<Face>()) {}
// Defined here, where Face is complete, because unique_ptr needs the full type to delete it.
UIFont::~UIFont() = default;

Result<std::unique_ptr<UIFont>> UIFont::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": font file cannot be read"};
    std::unique_ptr<UIFont> font(new UIFont());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1 and ends here too, before the size is made unsigned.
    if (size <= 0) return Error{path + ": font file is empty"};
    font->_data.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(font->_data.data()), size)) return Error{path + ": font file cannot be read"};
    const int offset = stbtt_GetFontOffsetForIndex(font->_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->_face->info, font->_data.data(), offset))
        return Error{path + ": not a TrueType font"};
    stbtt_GetFontVMetrics(&font->_face->info, &font->_face->ascent, &font->_face->descent, &font->_face->lineGap);
    return font;
}

// stb divides the height by ascent minus descent: with ascent 1900, descent -500 and 24 pixels the
// scale is 0.01, so Ascent gives 19 and Descent -5.
float UIFont::Scale(int pixelHeight) const { return stbtt_ScaleForPixelHeight(&_face->info, float(pixelHeight)); }
float UIFont::Ascent(int px) const { return float(_face->ascent) * Scale(px); }
float UIFont::Descent(int px) const { return float(_face->descent) * Scale(px); }
float UIFont::LineGap(int px) const { return float(_face->lineGap) * Scale(px); }

float UIFont::Kerning(uint32_t a, uint32_t b, int px) const {
    return float(stbtt_GetCodepointKernAdvance(&_face->info, int(a), int(b))) * Scale(px);
}

float UIFont::Advance(uint32_t codepoint, int px) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_face->info, int(codepoint), &advance, &bearing);
    return float(advance) * Scale(px);
}

const UIFont::Glyph* UIFont::Get(UIAtlas& atlas, uint32_t codepoint, int px, bool& full) {
    const uint64_t key = (uint64_t(uint32_t(px)) << 32) | codepoint;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;

    const float scale = Scale(px);
    Glyph g;
    g.advance = Advance(codepoint, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&_face->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        g.rect = atlas.Allocate(w, h);
        // Nothing is cached on failure, so the same call can succeed once the atlas is cleared.
        // The flag is set here but not reset; that is left to the caller.
        if (g.rect.empty()) {
            full = true;
            return nullptr;
        }
        _scratch.assign(size_t(w) * size_t(h), 0);
        stbtt_MakeCodepointBitmap(&_face->info, _scratch.data(), w, h, w, scale, scale, int(codepoint));
        // The rasteriser writes rows top first; the atlas keeps them bottom first.
        std::vector<uint8_t> flipped(_scratch.size());
        for (int row = 0; row < h; ++row)
            std::copy_n(&_scratch[size_t(h - 1 - row) * w], w, &flipped[size_t(row) * w]);
        atlas.WriteCoverage(g.rect, flipped.data());
        // Bitmap boxes are y down from the baseline: its bottom edge is at -y1.
        g.left = float(x0);
        // A box from y0 = -10 to y1 = 3 is 13 rows high and has its bottom at -3, below the
        // baseline.
        g.bottom = float(-y1);
    }
    // Blank glyphs are stored too, with an empty rect. Map elements do not move when the table
    // grows, so the pointer holds until ForgetGlyphs.
    return &_glyphs.emplace(key, g).first->second;
}

std::vector<UIFont::Line> UIFont::Layout(const std::vector<uint32_t>& text, int px, float maxWidth) const {
    std::vector<Line> lines;
    Line line;
    float width = 0;              // of the line so far
    size_t lastSpace = SIZE_MAX;  // index of the last space on the line
    float widthAtSpace = 0;       // line width before that space
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = text[i];
        if (c == '\n') {
            line.end = i;
            line.width = width;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0};
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float kern = i > line.begin ? Kerning(text[i - 1], c, px) : 0;
        const float advance = Advance(c, px) + kern;
        // With advances of 10, no kerning and maxWidth 45, "aa bb" reaches 50 at the last b: the
        // first line becomes [0, 2) with width 20 and the next starts at 3.
        if (c != ' ' && width + advance > maxWidth && lastSpace != SIZE_MAX) {
            // Break at the last space: it belongs to neither line.
            line.end = lastSpace;
            line.width = widthAtSpace;
            lines.push_back(line);
            line = Line{lastSpace + 1, lastSpace + 1, 0};
            width = 0;
            // Measured afresh, because kerning against the dropped space no longer counts.
            // Codepoint i is included, hence the continue below.
            for (size_t k = line.begin; k <= i; ++k)
                width += Advance(text[k], px) + (k > line.begin ? Kerning(text[k - 1], text[k], px) : 0);
            lastSpace = SIZE_MAX;
            continue;
        }
        if (c == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += advance;
    }
    line.end = text.size();
    line.width = width;
    lines.push_back(line);
    return lines;
}

std::vector<uint32_t> UIFont::Decode(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = uint8_t(s[i + size_t(k)]);
            if ((n >> 6) != 0x2) {
                ok = false;
                break;
            }
            // Bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
            c = (c << 6) | (n & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Steps over one byte, not the whole sequence, so a valid character right after a
            // broken lead byte is still read.
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace mn
