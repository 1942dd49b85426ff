/*
 * Draws the interface as one mesh over one atlas texture. Attach hooks Draw into the scene's
 * overlays; Draw has Build turn the widgets into quads, then syncs the atlas and submits the mesh.
 * That order matters, because building may add glyphs to the atlas. AddGlyphs reports a full atlas
 * through _full, and WithRoom answers by resetting the atlas and building once more.
 */
#include "platform/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace mn {

namespace {

/// Corner radius of rounded sprites: a share of the short side, at most this many reference pixels.
constexpr float CORNER_SHARE = 0.22f;
constexpr float MAX_CORNER = 110;

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The weights add up to 1, so white gives 1 and black 0.
float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The centre need not be that of r: a label scaled about its button's centre also moves towards
// it.
Rect ScaleAbout(const Rect& r, Vector2 c, float s) {
    return {c.x + (r.x - c.x) * s, c.y + (r.y - c.y) * s, r.width * s, r.height * s};
}

/// The largest rect of `aspect` (width / height) inside `r`, centred.
Rect Fit(const Rect& r, float aspect) {
    // In a 200 x 100 box, aspect 1 gives 100 x 100 with 50 free on either side, and aspect 4 gives
    // 200 x 50.
    float w = r.width, h = r.height;
    if (w > h * aspect) w = h * aspect;
    else h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

std::unique_ptr<UIFont> LoadFont(const char* path) {
    auto font = UIFont::Load(path);
    if (font) return std::move(font.Value());
    Log::Error("interface: " + font.ErrorMessage() + " (texts are not drawn; install fonts-dejavu-core)");
    return nullptr;
}

}  // namespace

UIRenderer::UIRenderer() : _regular(LoadFont(FONT)), _bold(LoadFont(BOLD_FONT)) {
    // The regular face falls back to the bold file. There is no fallback the other way: without a
    // bold face, Text widgets draw nothing.
    if (!_regular && _bold) {
        _regular = LoadFont(BOLD_FONT);
    }
    _sprites.Build(_atlas);
}

UIRenderer::~UIRenderer() = default;

void UIRenderer::Reset() {
    // Sprites and glyphs both remember places in the atlas, so they must be renewed along with it;
    // a cached glyph would otherwise show whatever is packed there next.
    _atlas.Clear();
    _sprites.Build(_atlas);
    if (_regular) _regular->ForgetGlyphs();
    if (_bold) _bold->ForgetGlyphs();
    _full = false;
}

// Runs build once, or twice if the atlas filled up. Build must therefore start by clearing its
// mesh: quads from the first run hold texture coordinates that Reset has made stale.
template <class F>
void UIRenderer::WithRoom(F&& build) {
    _full = false;
    build();
    if (!_full) return;
    // Sizes seen earlier (a window resized many times) filled the atlas: start it again with
    // only what this picture needs.
    Reset();
    build();
    if (_full) Log::Warning("interface: the atlas is too small for this screen; some glyphs are missing");
}

std::shared_ptr<UIRenderer> UIRenderer::Attach(Scene& scene) {
    auto renderer = std::make_shared<UIRenderer>();
    const UISystem& ui = scene.Service<UISystem>();
    // The overlay shares ownership of the renderer, so dropping the returned pointer does not end
    // the drawing. The UISystem is held by reference and must outlive the overlay.
    scene.Service<RenderWorld>().AddOverlay([renderer, &ui](Renderer& out) { renderer->Draw(ui, out); });
    return renderer;
}

// The result refers to _mesh and is overwritten by the next Build. A later Reset, which DrawText
// can cause too, makes its texture coordinates stale.
const UIMesh& UIRenderer::Build(const UISystem& ui) {
    WithRoom([&] {
        _mesh.Clear();
        _widgets = 0;
        ui.ForEachWidget([&](Graphic& g, const Rect& r) { AddWidget(g, r); });
    });
    return _mesh;
}

void UIRenderer::Draw(const UISystem& ui, Renderer& renderer) {
    Build(ui);
    if (_mesh.indices.empty()) return;
    const TextureId texture = _atlas.Sync(renderer);
    renderer.DrawScreen(_mesh.vertices, _mesh.indices, texture);
}

void UIRenderer::DrawText(Renderer& renderer, std::string_view text, const Rect& rect, float pixelHeight, Color color,
                          TextAlignment alignment, bool bold) {
    UIFont* font = bold ? _bold.get() : _regular.get();
    if (!font) return;
    // Uses a mesh of its own, leaving _mesh alone. The height is taken as screen pixels, with no
    // canvas scale applied.
    WithRoom([&] {
        _textMesh.Clear();
        AddText(_textMesh, *font, text, rect, pixelHeight, color, alignment, true);
    });
    if (_textMesh.indices.empty()) return;
    const TextureId texture = _atlas.Sync(renderer);
    renderer.DrawScreen(_textMesh.vertices, _textMesh.indices, texture);
}

void UIRenderer::AddWidget(Graphic& graphic, const Rect& screenRect) {
    Color color = graphic.color;
    if (color.a <= 0.001f || screenRect.width <= 0 || screenRect.height <= 0) return;
    const GameObject& object = graphic.gameObject();
    const UILayout layout = LayoutOf(object);
    // Screen pixels per reference pixel at this widget, own and inherited scale included. The sign
    // is dropped so that a mirrored widget keeps a positive text size: unit 0.5 with scale -2
    // gives 1.
    float unit = layout.unit * std::fabs(layout.scale.y);
    Rect rect = screenRect;

    // Feedback of the button this widget belongs to.
    const Button* button = object.GetComponentInParent<Button>();
    bool pressed = false;
    if (button && button->IsActiveAndEnabled()) {
        if (button->pressed() && button->interactable) {
            pressed = true;
            // Scaled about the button's centre, not the widget's, so that label and icon keep
            // their places on the button while it shrinks.
            rect = ScaleAbout(rect, ScreenRectOf(button->gameObject()).center(), PRESSED_SCALE);
            // Text size and the corner limit derive from unit, so they have to shrink with the
            // rectangle.
            unit *= PRESSED_SCALE;
            color = Shade(color, PRESSED_SHADE);
        } else if (!button->interactable) {
            color = Shade(color, 0.75f);
            color.a *= 0.6f;
        }
    }

    ++_widgets;
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        // Only the picture on the button's own object casts a shadow, not those of its children,
        // and a pressed button loses it.
        const bool shadow = button && &button->gameObject() == &object && !pressed;
        AddImage(*image, rect, color, unit, shadow);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (_bold) AddText(_mesh, *_bold, text->text, rect, float(text->fontSize) * unit, color, text->alignment, true);
    } else {
        // Neither an image nor a text: nothing was drawn, so the count is taken back.
        --_widgets;
    }
}

void UIRenderer::AddImage(const Image& image, const Rect& rect, Color color, float unit, bool shadow) {
    const float shortSide = std::min(rect.width, rect.height);
    // With unit 1, a 300 x 100 picture gets radius 22, while 1000 x 800 would get 176 and is held
    // to 110.
    const float radius = image.sprite == "circle" ? shortSide * 0.5f : std::min(CORNER_SHARE * shortSide, MAX_CORNER * unit);
    const SpriteArt& art = _sprites.Find(image.sprite, radius, rect.height);

    const auto add = [&](const Rect& at, Color c) {
        if (art.fit == SpriteFit::NineSlice) {
            // Regions come from the whole rectangle, not from single pieces, so one fill edge runs
            // across all nine.
            const auto regions = FillRegions(image.fillMethod, image.fillAmount(), at);
            for (const UVRect& piece : NineSlice(at, radius, art.rect.x, art.rect.y, art.rect.width, art.rect.height, art.border))
                _mesh.AddRect(piece, c, regions);
            return;
        }
        const Rect drawn = art.fit == SpriteFit::Icon ? Fit(at, art.aspect) : at;
        UVRect quad{drawn, 0, 0, 0, 0};
        if (art.fit == SpriteFit::Icon) {
            quad.u0 = UIAtlas::U(float(art.rect.x));
            quad.v0 = UIAtlas::V(float(art.rect.y));
            quad.u1 = UIAtlas::U(float(art.rect.x + art.rect.width));
            quad.v1 = UIAtlas::V(float(art.rect.y + art.rect.height));
        } else {
            // Plain: every corner samples the middle of the white block.
            quad.u0 = quad.u1 = UIAtlas::U(float(art.rect.x) + art.rect.width * 0.5f);
            quad.v0 = quad.v1 = UIAtlas::V(float(art.rect.y) + art.rect.height * 0.5f);
        }
        // The fill is measured on the drawn rectangle: half of an icon is half of the picture, not
        // of the box round it.
        _mesh.AddRect(quad, c, FillRegions(image.fillMethod, image.fillAmount(), drawn));
    };

    if (shadow && art.fit != SpriteFit::Icon && color.a > 0.5f) {
        // A height of 200 drops the shadow by 10 pixels; below a height of 30 the minimum of 1.5
        // applies. It is added before the picture so that the picture covers it.
        const float drop = std::max(1.5f, rect.height * 0.05f);
        add({rect.x, rect.y - drop, rect.width, rect.height}, Color(0, 0, 0, 0.28f * color.a));
    }
    add(rect, color);
}

void UIRenderer::AddText(UIMesh& mesh, UIFont& font, std::string_view text, const Rect& rect, float pixelHeight,
                         Color color, TextAlignment alignment, bool shadow) {
    // Whole sizes let nearby heights share cached glyphs: 23.6 and 24.3 both become 24. The cap
    // limits how much of the atlas one glyph can take.
    const int px = int(std::lround(std::min(pixelHeight, 600.0f)));
    if (text.empty() || px < 4) return;
    const std::vector<uint32_t> codepoints = UIFont::Decode(text);
    // Light text alone gets a shadow. At 40 pixels it lies 2 down and 1 to the right, and it uses
    // the same glyphs as the text itself.
    if (shadow && Luminance(color) > 0.55f) {
        const float drop = std::max(1.0f, std::round(float(px) * 0.05f));
        AddGlyphs(mesh, font, codepoints, rect, px, Color(0, 0, 0, 0.4f * color.a), alignment, {drop * 0.5f, -drop});
    }
    AddGlyphs(mesh, font, codepoints, rect, px, color, alignment, {0, 0});
}

void UIRenderer::AddGlyphs(UIMesh& mesh, UIFont& font, const std::vector<uint32_t>& text, const Rect& rect, int px,
                           Color color, TextAlignment alignment, Vector2 offset) {
    const std::vector<UIFont::Line> lines = font.Layout(text, px, rect.width);
    const float ascent = font.Ascent(px), descent = font.Descent(px);
    const float lineHeight = ascent - descent + font.LineGap(px);
    // Gaps count between lines only: three lines of 24 with a gap of 2 make 76. Layout returns at
    // least one line, so the subtraction cannot wrap.
    const float block = float(lines.size()) * (ascent - descent) + float(lines.size() - 1) * font.LineGap(px);

    const int a = int(alignment);
    // The alignment's number is read as a cell of a 3 x 3 grid, row by row: 5 is column 2, row 1,
    // which is right and centred vertically.
    const int column = a % 3, row = a / 3;  // 0 left / top, 1 centre, 2 right / bottom
    float top = rect.yMax();
    // A block of 76 in a height of 100 starts at 88, leaving 12 above and below.
    if (row == 1) top = rect.y + (rect.height + block) * 0.5f;
    else if (row == 2) top = rect.y + block;

    for (size_t n = 0; n < lines.size(); ++n) {
        const UIFont::Line& line = lines[n];
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
        else if (column == 2) x = rect.xMax() - line.width;
        // Whole pixels keep the glyphs as sharp as they were drawn.
        x = std::round(x + offset.x);
        const float baseline = std::round(top - ascent - float(n) * lineHeight + offset.y);
        for (size_t i = line.begin; i < line.end; ++i) {
            // The same kerning rule as in Layout, none before a line's first codepoint, so the
            // drawn width matches the one used for aligning.
            if (i > line.begin) x += font.Kerning(text[i - 1], text[i], px);
            const UIFont::Glyph* g = font.Get(_atlas, text[i], px, _full);
            // The atlas is full and Get has set _full, so the rest is left to WithRoom's second
            // run.
            if (!g) return;
            if (!g->rect.empty()) {
                // The quad is rounded but the pen x is not, so rounding errors do not add up along
                // the line.
                const float gx = std::round(x + g->left), gy = baseline + g->bottom;
                UVRect quad{{gx, gy, float(g->rect.width), float(g->rect.height)},
                            UIAtlas::U(float(g->rect.x)), UIAtlas::V(float(g->rect.y)),
                            UIAtlas::U(float(g->rect.x + g->rect.width)), UIAtlas::V(float(g->rect.y + g->rect.height))};
                mesh.AddRect(quad, color);
            }
            x += g->advance;
        }
    }
}

}  // namespace mn
