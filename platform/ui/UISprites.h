#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/ui/UIAtlas.h"

namespace mn {

/// How a sprite is stretched over its widget's rectangle.
enum class SpriteFit {
    /// The whole rectangle, one colour (the atlas's white block).
    Plain,
    /// Corners kept at their radius, edges and middle stretched (rounded shapes).
    NineSlice,
    /// The picture as large as fits, keeping its proportions, centred (icons).
    Icon,
};

/// One drawn version of a sprite in the atlas.
struct SpriteArt {
    SpriteFit fit = SpriteFit::Plain;
    AtlasRect rect;
    /// Nine-slice: texels of each corner square.
    int border = 0;
    /// Icon: width over height.
    float aspect = 1;
};

/// The interface's sprites, drawn by the program itself into the atlas (no picture files):
/// "rounded" (a rounded rectangle), "circle" (rounded to a disc or a pill), "tile" (a rounded
/// tile with a darker rim), and the icons
/// "gamepad", "padlock", "ad" (a badge with a play sign), and the bonus pictures "link" (two
/// chain links), "bolt", "meteor", "vortex" (a spiral), "spikes" (a spiked ball), "bear" and
/// "hotdog". Each is kept in a few sizes, and
/// the one nearest the size on screen is used, so edges stay smooth at every scale. Names that
/// begin with "gamepad" ("gamepad2") draw the gamepad icon; other names draw as "rounded"; an
/// empty name draws a plain rectangle.
class UISprites {
public:
    /// Corner radii in texels of the rounded variants.
    static constexpr std::array<int, 5> RADII = {6, 12, 24, 48, 96};
    /// Heights in texels of the icon variants.
    static constexpr std::array<int, 4> ICON_HEIGHTS = {40, 80, 160, 320};

    /// Draws every sprite into `atlas` (again after the atlas was cleared). False when the
    /// atlas had no room.
    bool Build(UIAtlas& atlas);

    /// The art for sprite `name` drawn `heightPixels` tall with corners of `radiusPixels`.
    const SpriteArt& Find(const std::string& name, float radiusPixels, float heightPixels) const;
    /// A texel in the middle of the white block, for plain rectangles.
    const SpriteArt& Plain() const { return _plain; }

private:
    enum Shape { Rounded, Tile, Gamepad, Padlock, Ad, Link, Bolt, MeteorIcon, Vortex, Spikes, BearIcon, HotdogIcon, SHAPES };
    static Shape ShapeOf(const std::string& name);
    struct Pictures;

    SpriteArt _plain;
    std::array<std::vector<SpriteArt>, SHAPES> _art;
};

}  // namespace mn
