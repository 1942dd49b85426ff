#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Renderer.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIGeometry.h"
#include "platform/ui/UISprites.h"

namespace mn {

class Graphic;
class Image;
class Scene;
class UISystem;

/// Draws the screens of a scene over its 3D picture: every active, enabled image and text of
/// every canvas, back to front, in one draw call on one atlas texture.
///
/// Images are their sprite (see UISprites) tinted by their colour, cut to their fill; texts
/// use DejaVu Sans Bold at the widget's font size times the canvas scale, with its alignment,
/// broken into lines where they would be wider than their rectangle. A pressed button and
/// everything on it shrinks a little about the button's centre and darkens; a button that is
/// not interactable is dimmed; buttons cast a soft shadow, light texts a thin one.
class UIRenderer {
public:
    static constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Size of a pressed button against its rest size, and the brightness it keeps.
    static constexpr float PRESSED_SCALE = 0.94f;
    static constexpr float PRESSED_SHADE = 0.8f;

    /// Loads the fonts; when a font file is missing, says so once in the log and draws no text.
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    /// Draws every screen of `ui` with `renderer` (after its 3D frame).
    void Draw(const UISystem& ui, Renderer& renderer);
    /// Draws one text straight onto the screen, in screen pixels (read-outs over the game).
    void DrawText(Renderer& renderer, std::string_view text, const Rect& rect, float pixelHeight, Color color,
                  TextAlignment alignment = TextAlignment::TopLeft, bool bold = false);
    /// The triangles of every screen of `ui`, as Draw would send them (for tests).
    const UIMesh& Build(const UISystem& ui);

    /// Makes a renderer that draws `scene`'s screens after every frame (a render world overlay).
    static std::shared_ptr<UIRenderer> Attach(Scene& scene);

    /// Widgets drawn by the last Draw or Build.
    int widgetCount() const { return _widgets; }
    bool hasFont() const { return _bold != nullptr; }

private:
    void AddWidget(Graphic& graphic, const Rect& rect);
    void AddImage(const Image& image, const Rect& rect, Color color, float unit, bool shadow);
    void AddText(UIMesh& mesh, UIFont& font, std::string_view text, const Rect& rect, float pixelHeight, Color color,
                 TextAlignment alignment, bool shadow);
    void AddGlyphs(UIMesh& mesh, UIFont& font, const std::vector<uint32_t>& text, const Rect& rect, int px,
                   Color color, TextAlignment alignment, Vector2 offset);
    /// Runs `build` again on a fresh atlas if it ran out of room.
    template <class F>
    void WithRoom(F&& build);
    void Reset();

    UIAtlas _atlas;
    UISprites _sprites;
    std::unique_ptr<UIFont> _regular, _bold;
    UIMesh _mesh, _textMesh;
    bool _full = false;
    int _widgets = 0;
};

}  // namespace mn
