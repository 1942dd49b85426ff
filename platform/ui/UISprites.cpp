#include "platform/ui/UISprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mn {

namespace {

struct P {
    float x, y;
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

/// Signed distance to a rounded box of half size (hx, hy) and corner radius r, centred at 0.
float RoundBox(P p, float hx, float hy, float r) {
    const float qx = std::fabs(p.x) - hx + r, qy = std::fabs(p.y) - hy + r;
    return Length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
float Circle(P p, float cx, float cy, float r) { return Length(p.x - cx, p.y - cy) - r; }
/// Convex polygon, corners counter-clockwise: exact inside and along the edges, which is all
/// the edge smoothing needs.
float Convex(P p, const std::vector<P>& c) {
    float d = -1e9f;
    for (size_t i = 0; i < c.size(); ++i) {
        const P a = c[i], b = c[(i + 1) % c.size()];
        const float ex = b.x - a.x, ey = b.y - a.y, len = Length(ex, ey);
        d = std::max(d, (ey * (p.x - a.x) - ex * (p.y - a.y)) / len);
    }
    return d;
}

/// Icons in their own units: height 1, centred on 0.
float GamepadShape(P p) {
    float body = RoundBox({p.x, p.y - 0.08f}, 0.66f, 0.28f, 0.26f);
    body = std::min(body, Circle(p, -0.5f, -0.12f, 0.3f));
    body = std::min(body, Circle(p, 0.5f, -0.12f, 0.3f));
    float holes = std::min(RoundBox({p.x + 0.44f, p.y - 0.04f}, 0.16f, 0.05f, 0.015f),
                           RoundBox({p.x + 0.44f, p.y - 0.04f}, 0.05f, 0.16f, 0.015f));
    for (P b : {P{0.44f, 0.16f}, P{0.57f, 0.04f}, P{0.44f, -0.08f}, P{0.31f, 0.04f}})
        holes = std::min(holes, Circle(p, b.x, b.y, 0.06f));
    return std::max(body, -holes);
}

float PadlockShape(P p) {
    const float body = RoundBox({p.x, p.y + 0.2f}, 0.36f, 0.28f, 0.07f);
    // The shackle: half a ring on top, straight down into the body.
    const float cy = 0.14f, radius = 0.2f, thick = 0.065f;
    float shackle;
    if (p.y >= cy) shackle = std::fabs(Length(p.x, p.y - cy) - radius) - thick;
    else shackle = Length(std::fabs(std::fabs(p.x) - radius), std::max(0.f, p.y - cy) + std::max(0.f, -0.1f - p.y)) - thick;
    const float keyhole = std::min(Circle(p, 0, -0.14f, 0.075f),
                                   Convex(p, {{-0.035f, -0.32f}, {0.035f, -0.32f}, {0.02f, -0.16f}, {-0.02f, -0.16f}}));
    return std::max(std::min(body, shackle), -keyhole);
}

float AdShape(P p) {
    const float badge = RoundBox(p, 0.72f, 0.46f, 0.2f);
    const float play = Convex(p, {{-0.14f, -0.24f}, {0.24f, 0.0f}, {-0.14f, 0.24f}});
    return std::max(badge, -play);
}

/// A convex polygon given in either winding.
float ConvexAny(P p, std::vector<P> c) {
    float area = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const P a = c[i], b = c[(i + 1) % c.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(c.begin(), c.end());
    return Convex(p, c);
}
P Turn(P p, float degrees) {
    const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
float Ring(P p, float cx, float cy, float r, float thick) { return std::fabs(Circle(p, cx, cy, r)) - thick; }

/// Two chain links side by side.
float LinkShape(P p) {
    const P q = Turn(p, -20);
    const float a = std::fabs(RoundBox({q.x + 0.17f, q.y}, 0.25f, 0.14f, 0.14f)) - 0.05f;
    const float b = std::fabs(RoundBox({q.x - 0.17f, q.y}, 0.25f, 0.14f, 0.14f)) - 0.05f;
    return std::min(a, b);
}
/// A lightning bolt: two thick wedges meeting in the middle.
float BoltShape(P p) {
    const float upper = ConvexAny(p, {{0.14f, 0.5f}, {-0.26f, -0.04f}, {0.06f, -0.04f}});
    const float lower = ConvexAny(p, {{-0.14f, -0.5f}, {0.26f, 0.06f}, {-0.06f, 0.06f}});
    const float band = ConvexAny(p, {{-0.26f, -0.04f}, {0.06f, -0.04f}, {0.26f, 0.06f}, {-0.06f, 0.06f}});
    return std::min(std::min(upper, lower), band);
}
/// A rock falling from the upper left, its tail behind it.
float MeteorShape(P p) {
    const float rock = Circle(p, 0.12f, -0.12f, 0.27f);
    const float tail = ConvexAny(p, {{-0.47f, 0.47f}, {-0.07f, -0.31f}, {0.31f, 0.07f}});
    const float streak = ConvexAny(p, {{-0.5f, 0.12f}, {-0.12f, -0.24f}, {-0.08f, -0.2f}});
    return std::min(std::min(rock, tail), streak);
}
/// A spiral of two turns round a dark centre.
float VortexShape(P p) {
    const float pi = 3.14159265f;
    const float r = Length(p.x, p.y);
    float theta = std::atan2(p.y, p.x);
    if (theta < 0) theta += 2 * pi;
    const float step = 0.4f / (2 * pi * 2);
    float d = 1e9f;
    for (int k = 0; k < 3; ++k) {
        const float along = theta + 2 * pi * float(k);
        if (along * step > 0.46f) break;
        d = std::min(d, std::fabs(r - (0.06f + along * step)) - 0.045f);
    }
    return std::min(d, Circle(p, 0, 0, 0.08f));
}
/// A ball with ten spikes.
float SpikesShape(P p) {
    const float theta = std::atan2(p.y, p.x);
    const float spike = std::pow(std::max(0.f, std::cos(5 * theta)), 4.f);
    return (Length(p.x, p.y) - (0.27f + 0.21f * spike)) * 0.7f;
}
/// A bear's face: round ears, eyes and a snout cut out.
float BearShape(P p) {
    float head = Circle(p, 0, -0.06f, 0.33f);
    head = std::min(head, Circle(p, -0.26f, 0.25f, 0.13f));
    head = std::min(head, Circle(p, 0.26f, 0.25f, 0.13f));
    float holes = std::min(Circle(p, -0.12f, 0.02f, 0.045f), Circle(p, 0.12f, 0.02f, 0.045f));
    holes = std::min(holes, Ring(p, 0, -0.17f, 0.1f, 0.025f));
    holes = std::min(holes, RoundBox({p.x, p.y + 0.13f}, 0.04f, 0.025f, 0.025f));
    return std::max(head, -holes);
}
/// A sausage in a bun with a line of mustard.
float HotdogShape(P p) {
    const P q = Turn(p, -20);
    const float bun = RoundBox({q.x, q.y + 0.05f}, 0.4f, 0.15f, 0.15f);
    const float sausage = RoundBox({q.x, q.y - 0.06f}, 0.48f, 0.09f, 0.09f);
    const float groove = std::fabs(sausage) - 0.025f;
    const float mustard = std::max(std::fabs(q.y - 0.06f - 0.03f * std::sin(q.x * 28)) - 0.018f, std::fabs(q.x) - 0.36f);
    return std::max(std::min(std::max(bun, -groove), sausage), -mustard);
}

/// Coverage of a shape over a w x h block of texels; `toShape` maps a texel centre into the
/// shape's units, `unitsPerTexel` turns its distances back into texels.
std::vector<uint8_t> Rasterise(int w, int h, const std::function<float(P)>& shape,
                               const std::function<P(float, float)>& toShape, float unitsPerTexel) {
    std::vector<uint8_t> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = shape(toShape(float(x) + 0.5f, float(y) + 0.5f)) / unitsPerTexel;
            alpha[size_t(y) * w + x] = uint8_t(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255));
        }
    return alpha;
}

}  // namespace

UISprites::Shape UISprites::ShapeOf(const std::string& name) {
    if (name == "tile") return Tile;
    // Each gamepad's own picture ("gamepad2", "gamepad3", ...) draws as the gamepad icon.
    if (name.rfind("gamepad", 0) == 0) return Gamepad;
    if (name == "padlock") return Padlock;
    if (name == "ad") return Ad;
    if (name == "link") return Link;
    if (name == "bolt") return Bolt;
    if (name == "meteor") return MeteorIcon;
    if (name == "vortex") return Vortex;
    if (name == "spikes") return Spikes;
    if (name == "bear") return BearIcon;
    if (name == "hotdog") return HotdogIcon;
    return Rounded;
}

/// Every sprite's pixels, drawn when an atlas is built: the atlas keeps them, so they are not
/// kept twice (an atlas is built when an interface is attached, and again only when it fills).
struct UISprites::Pictures {
    struct Picture {
        Shape shape;
        SpriteArt art;  // rect: size only
        std::vector<uint8_t> rgba;
    };
    std::vector<Picture> all;

    static Pictures Draw();

private:
    static void Add(Pictures& out, Shape shape, SpriteArt art, int w, int h, const std::vector<uint8_t>& alpha,
                    const std::vector<uint8_t>* shade = nullptr) {
        art.rect = {0, 0, w, h};
        std::vector<uint8_t> rgba(alpha.size() * 4);
        for (size_t i = 0; i < alpha.size(); ++i) {
            const uint8_t v = shade ? (*shade)[i] : 255;
            rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = v;
            rgba[i * 4 + 3] = alpha[i];
        }
        out.all.push_back({shape, art, std::move(rgba)});
    }
};

UISprites::Pictures UISprites::Pictures::Draw() {
    Pictures out;
    for (int radius : RADII) {
        // The shape sits one texel inside its square, so its outer edge fades out smoothly.
        const int size = 2 * radius + 2;
        const float half = float(size) * 0.5f - 1;
        const auto centred = [size](float x, float y) { return P{x - size * 0.5f, y - size * 0.5f}; };
        const auto shape = [half, radius](P p) { return RoundBox(p, half, half, float(radius - 1)); };
        SpriteArt art;
        art.fit = SpriteFit::NineSlice;
        art.border = size / 2;
        const std::vector<uint8_t> alpha = Rasterise(size, size, shape, centred, 1);
        Add(out, Rounded, art, size, size, alpha);
        // A tile: the tint, with a rim a shade darker.
        const float rim = std::max(1.5f, float(radius) * 0.2f);
        std::vector<uint8_t> shade(alpha.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float depth = -shape(centred(float(x) + 0.5f, float(y) + 0.5f));
                shade[size_t(y) * size + x] =
                    uint8_t(std::lround((0.72f + 0.28f * std::clamp(depth - rim + 0.5f, 0.f, 1.f)) * 255));
            }
        Add(out, Tile, art, size, size, alpha, &shade);
    }
    const struct {
        Shape kind;
        float aspect;
        float (*shape)(P);
    } icons[] = {{Gamepad, 1.7f, GamepadShape}, {Padlock, 0.8f, PadlockShape}, {Ad, 1.55f, AdShape},
                 {Link, 1, LinkShape},          {Bolt, 1, BoltShape},          {MeteorIcon, 1, MeteorShape},
                 {Vortex, 1, VortexShape},      {Spikes, 1, SpikesShape},      {BearIcon, 1, BearShape},
                 {HotdogIcon, 1, HotdogShape}};
    for (const auto& icon : icons) {
        const Shape kind = icon.kind;
        const float aspect = icon.aspect;
        for (int height : ICON_HEIGHTS) {
            SpriteArt art;
            art.fit = SpriteFit::Icon;
            art.aspect = aspect;
            const int width = int(std::lround(float(height) * aspect));
            const float unit = 1.0f / float(height);
            const auto toShape = [=](float x, float y) {
                return P{(x - width * 0.5f) * unit, (y - height * 0.5f) * unit};
            };
            const std::function<float(P)> shape = icon.shape;
            Add(out, kind, art, width, height, Rasterise(width, height, shape, toShape, unit));
        }
    }
    return out;
}

bool UISprites::Build(UIAtlas& atlas) {
    for (auto& v : _art) v.clear();
    bool ok = true;

    _plain.fit = SpriteFit::Plain;
    _plain.rect = atlas.Allocate(4, 4);
    const std::vector<uint8_t> solid(16, 255);
    atlas.WriteCoverage(_plain.rect, solid.data());
    ok = ok && !_plain.rect.empty();

    // In the order drawn, so each shape's variants line up with RADII or ICON_HEIGHTS.
    const Pictures pictures = Pictures::Draw();
    for (const Pictures::Picture& p : pictures.all) {
        SpriteArt art = p.art;
        art.rect = atlas.Allocate(p.art.rect.width, p.art.rect.height);
        ok = ok && !art.rect.empty();
        atlas.Write(art.rect, p.rgba.data());
        _art[p.shape].push_back(art);
    }
    return ok;
}

const SpriteArt& UISprites::Find(const std::string& name, float radiusPixels, float heightPixels) const {
    if (name.empty()) return _plain;
    const std::vector<SpriteArt>& set = _art[ShapeOf(name)];
    if (set.empty()) return _plain;
    if (set.front().fit == SpriteFit::NineSlice) {
        // The variant whose corner is nearest the one on screen, by ratio.
        size_t best = 0;
        float bestRatio = 1e9f;
        for (size_t i = 0; i < set.size(); ++i) {
            const float r = float(RADII[i]);
            const float ratio = std::max(r, radiusPixels) / std::max(1.0f, std::min(r, radiusPixels));
            if (ratio < bestRatio) {
                bestRatio = ratio;
                best = i;
            }
        }
        return set[best];
    }
    // The smallest icon at least as tall as the screen needs, else the largest.
    for (size_t i = 0; i < set.size(); ++i)
        if (float(ICON_HEIGHTS[i]) >= heightPixels) return set[i];
    return set.back();
}

}  // namespace mn
