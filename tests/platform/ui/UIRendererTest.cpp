// What the interface renderer would draw, read from its triangles: no OpenGL needed.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

#include "platform/ui/Text.h"
#include "platform/ui/UIRenderer.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

using test::MakeBox;
using test::MakeButton;
using test::MakeCanvas;

// The box starts inside out, so the first Add sets both ends of each axis. With nothing added x1
// is -1e9 and x0 is 1e9, which is how empty() tells that nothing was found; a single point gives
// width 0 and is not empty.
struct Box2 {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Looking at x alone is enough because Add moves both axes together. Check this before reading
    // a size: an empty box has a width of -2e9, not 0.
    bool empty() const { return x1 < x0; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

/// The box round every triangle whose colour passes `keep`.
template <class F>
Box2 BoundsOf(const UIMesh& mesh, F keep) {
    Box2 b;
    // Walks the indices and not the vertex list, so a vertex that no triangle uses cannot stretch
    // the box. The filter judges each corner by itself: a triangle with corners of several colours
    // adds only those that pass.
    for (uint32_t i : mesh.indices)
        if (keep(mesh.vertices[i].color)) b.Add(mesh.vertices[i].x, mesh.vertices[i].y);
    return b;
}

// Tells by geometry alone whether p lies in a triangle of the mesh; colour, alpha and texture play
// no part. Points on an edge count as covered, so the fill cases keep their sample points a little
// off the edge, such as 0.29 and 0.31 about a fill of 0.3.
bool Covers(const UIMesh& mesh, Vector2 p) {
    const auto side = [](const ScreenVertex& a, const ScreenVertex& b, Vector2 q) {
        // Twice the signed area of the triangle a, b, q: its sign says on which side of the line
        // from a to b the point lies. With a (0, 0) and b (10, 0), q (5, 5) gives 50 and q (5, -5)
        // gives -50.
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap round to a huge
    // number for an empty mesh.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const ScreenVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                           &c = mesh.vertices[mesh.indices[i + 2]];
        const float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
        // Accepts either winding: p is inside when it is on the same side of all three edges,
        // whichever side that is.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

/// A screen at reference size (one reference pixel is one screen pixel) with one canvas.
class UIRendererFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui.SetScreenSize(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT);
        canvas = MakeCanvas(scene, "Canvas");
    }
    Scene scene;
    // Must stay declared after scene: members are initialised in order of declaration, and this
    // reference is taken from the scene.
    UISystem& ui = scene.Service<UISystem>();
    GameObject* canvas = nullptr;
    UIRenderer renderer;
};

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    float share;  // of the rectangle covered; < 0: not checked (the share of an angle is not its area)
    std::vector<Vector2> inside, outside;  // fractions of the rectangle
};
/// Names the case in test listings.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// googletest makes a new fixture object for each case, so each fill starts with its own scene,
// canvas and renderer.
class UIRendererFill : public UIRendererFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UIRendererFill, AFilledImageCoversTheShareOfItsRectThatItsFillSays) {
    const FillCase& c = GetParam();
    // A square, so quarter turns of a radial fill are quarters of the area.
    const Rect rect{300, 500, 400, 400};
    // The rectangle's screen centre can serve as the position in the canvas because the screen has
    // the reference size: scale 1, with both measured from the bottom-left corner.
    auto* image = MakeBox(scene, canvas, "Bar", rect.center(), rect.size())->GetComponent<Image>();
    image->sprite = "";
    image->fillMethod = c.method;
    image->SetFillAmount(c.amount);

    const UIMesh& mesh = renderer.Build(ui);
    // For a share of 0.3 the triangles must add up to 48000 of the 160000 square pixels; the
    // tolerance of 1e-3 allows 160 either way.
    if (c.share >= 0) { EXPECT_NEAR(mesh.Area() / (rect.width * rect.height), c.share, 1e-3f); }
    // Turns a fraction of the rectangle into a screen point, with y growing upwards: (0.1, 0.5)
    // becomes (340, 700).
    const auto at = [&](Vector2 f) { return Vector2{rect.x + f.x * rect.width, rect.y + f.y * rect.height}; };
    for (Vector2 f : c.inside) EXPECT_TRUE(Covers(mesh, at(f))) << "should show at " << f.x << ", " << f.y;
    for (Vector2 f : c.outside) EXPECT_FALSE(Covers(mesh, at(f))) << "should not show at " << f.x << ", " << f.y;

    // The same fill on a rounded sprite covers the same part: only its corners are textured away.
    image->sprite = "rounded";
    const UIMesh& rounded = renderer.Build(ui);
    if (c.share >= 0) { EXPECT_NEAR(rounded.Area() / (rect.width * rect.height), c.share, 1e-3f); }
}

// The radial cases fix the start at the top and the turn as clockwise. An eighth, 45 degrees,
// shows (0.6, 0.95), about 13 degrees from the top, but not (0.95, 0.6), at about 77.
// RadialPastHalf gives no share because its edge at 216 degrees cuts the square to about 0.591 of
// its area, not 0.6. The lambda turns the names into test names, which googletest wants unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    UIRendererFills, UIRendererFill,
    ::testing::Values(
        FillCase{"NoFillShowsAll", FillMethod::None, 0.3f, 1, {{0.05f, 0.05f}, {0.95f, 0.95f}}, {}},
        FillCase{"Horizontal", FillMethod::Horizontal, 0.3f, 0.3f, {{0.1f, 0.5f}, {0.29f, 0.9f}}, {{0.31f, 0.5f}, {0.9f, 0.1f}}},
        FillCase{"VerticalFromTheBottom", FillMethod::Vertical, 0.75f, 0.75f, {{0.5f, 0.1f}, {0.5f, 0.74f}}, {{0.5f, 0.76f}}},
        FillCase{"Empty", FillMethod::Horizontal, 0, 0, {}, {{0.01f, 0.5f}}},
        FillCase{"Full", FillMethod::Vertical, 1, 1, {{0.5f, 0.99f}}, {}},
        FillCase{"RadialEighth", FillMethod::Radial, 0.125f, 0.125f, {{0.6f, 0.95f}}, {{0.95f, 0.6f}, {0.4f, 0.9f}}},
        FillCase{"RadialQuarterIsTheTopRight", FillMethod::Radial, 0.25f, 0.25f, {{0.75f, 0.75f}},
                 {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
        FillCase{"RadialHalfIsTheRight", FillMethod::Radial, 0.5f, 0.5f, {{0.9f, 0.9f}, {0.9f, 0.1f}}, {{0.1f, 0.5f}}},
        FillCase{"RadialThreeQuarters", FillMethod::Radial, 0.75f, 0.75f, {{0.25f, 0.25f}}, {{0.25f, 0.75f}}},
        FillCase{"RadialPastHalf", FillMethod::Radial, 0.6f, -1, {{0.75f, 0.25f}, {0.4f, 0.2f}}, {{0.25f, 0.75f}, {0.1f, 0.4f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIRendererFixture, TextSitsWhereItsAlignmentSaysAndScalesWithTheCanvas) {
    if (!renderer.hasFont()) GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
    const Rect rect{200, 1000, 800, 400};
    GameObject* box = MakeBox(scene, canvas, "Label", rect.center(), rect.size());
    // MakeBox adds an image as large as the box. Left on, it would set the bounds measured below,
    // and the letters could not be told apart from it.
    box->GetComponent<Image>()->SetEnabled(false);
    auto* text = box->AddComponent<Text>();
    text->text = "Hello";
    text->fontSize = 80;
    // Builds again on each call, so it measures the text with the alignment, wording and screen
    // size of that moment.
    const auto ink = [&] { return BoundsOf(renderer.Build(ui), [](Color) { return true; }); };

    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left / top, 1 middle, 2 right / bottom
    };
    const Case cases[] = {{TextAlignment::TopLeft, 0, 0},    {TextAlignment::Top, 1, 0},
                          {TextAlignment::TopRight, 2, 0},   {TextAlignment::Left, 0, 1},
                          {TextAlignment::Center, 1, 1},     {TextAlignment::Right, 2, 1},
                          {TextAlignment::BottomLeft, 0, 2}, {TextAlignment::Bottom, 1, 2},
                          {TextAlignment::BottomRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        text->alignment = c.alignment;
        const Box2 b = ink();
        ASSERT_FALSE(b.empty());
        // The ink of "Hello" has to be between 40 and 80 pixels high. This catches a wrong font
        // scale before the position checks, whose slack is also given in font sizes.
        EXPECT_GT(b.height(), 0.5f * 80) << "capitals of an 80 pixel font";
        EXPECT_LT(b.height(), 1.0f * 80);
        const float slack = 0.3f * 80;  // side bearings, and the room kept above capitals and below the line
        if (c.column == 0) { EXPECT_NEAR(b.x0, rect.x, slack); }
        if (c.column == 1) { EXPECT_NEAR((b.x0 + b.x1) * 0.5f, rect.center().x, 4); }
        if (c.column == 2) { EXPECT_NEAR(b.x1, rect.xMax(), slack); }
        // y grows upwards, so the top row is held against yMax(), 1400 here, and the bottom row
        // against rect.y, 1000.
        if (c.row == 0) { EXPECT_NEAR(b.y1, rect.yMax(), slack); }
        // Looser than the 4 pixels allowed across: "Hello" has no letter reaching below the
        // baseline, so its ink need not sit in the middle of its line.
        if (c.row == 1) { EXPECT_NEAR((b.y0 + b.y1) * 0.5f, rect.center().y, 0.15f * 80); }
        if (c.row == 2) { EXPECT_NEAR(b.y0, rect.y, slack); }
    }

    // Half the screen, half the letters.
    text->alignment = TextAlignment::Center;
    const float full = ink().height();
    ui.SetScreenSize(Canvas::REFERENCE_WIDTH / 2, Canvas::REFERENCE_HEIGHT / 2);
    EXPECT_NEAR(ink().height(), full / 2, 2);
    // Back to scale 1, because the checks below compare the ink with rect, whose numbers are
    // screen pixels only at the reference size.
    ui.SetScreenSize(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT);

    // A text wider than its box breaks into lines that stay inside it.
    text->text = "a sentence long enough to need three lines in this box";
    const Box2 wrapped = ink();
    // Asks for more than 140 pixels of ink, well above the 80 that a single line was held under
    // earlier.
    EXPECT_GT(wrapped.height(), 2.5f * 80 * 0.7f);
    EXPECT_GE(wrapped.x0, rect.x - 1);
    EXPECT_LE(wrapped.x1, rect.xMax() + 1);
}

TEST_F(UIRendererFixture, APressedButtonShrinksAndDarkensAndADisabledOneIsDimmed) {
    const Color blue{0.2f, 0.6f, 1.0f, 1};
    Button* button = MakeButton(scene, canvas, "Button", {600, 600}, {400, 200});
    button->GetComponent<Image>()->color = blue;
    const Rect rect = ScreenRectOf(button->gameObject());
    // Finds the button's face by its blue channel. That channel of the colour is 1, so after
    // shading it equals the shade itself, and a face drawn in another shade gives an empty box.
    const auto face = [&](float shade) {
        return BoundsOf(renderer.Build(ui), [&](Color c) { return std::fabs(c.b - blue.b * shade) < 1e-4f && c.a > 0.5f; });
    };

    Box2 rest = face(1);
    ASSERT_FALSE(rest.empty());
    EXPECT_NEAR(rest.x0, rect.x, 0.01f);
    EXPECT_NEAR(rest.width(), rect.width, 0.01f);
    // The shadow is looked for as black with some alpha. The face cannot be mistaken for it, since
    // its red is 0.2 and its blue 1.
    EXPECT_FALSE(BoundsOf(renderer.Build(ui), [](Color c) { return c.r == 0 && c.b == 0 && c.a > 0; }).empty())
        << "a button at rest casts a shadow";

    ASSERT_TRUE(ui.PointerDown(1, rect.center()));
    const Box2 pressed = face(UIRenderer::PRESSED_SHADE);
    ASSERT_FALSE(pressed.empty()) << "pressed, the colour darkens";
    EXPECT_NEAR(pressed.width(), rect.width * UIRenderer::PRESSED_SCALE, 0.01f);
    EXPECT_NEAR(pressed.height(), rect.height * UIRenderer::PRESSED_SCALE, 0.01f);
    EXPECT_NEAR((pressed.x0 + pressed.x1) * 0.5f, rect.center().x, 0.01f) << "it shrinks about its centre";
    ui.PointerUp(1, rect.center());
    EXPECT_FALSE(face(1).empty()) << "released, it is back";

    button->interactable = false;
    const UIMesh& dim = renderer.Build(ui);
    // A face that only faded to alpha 0.6 and kept its blue would still pass the filter in face(),
    // so an empty box here asks for more than that fade.
    EXPECT_TRUE(face(1).empty());
    EXPECT_TRUE(std::any_of(dim.vertices.begin(), dim.vertices.end(), [](const ScreenVertex& v) { return v.color.a > 0.5f && v.color.a < 0.7f; }))
        << "a button that cannot be pressed is half see-through";
}

TEST_F(UIRendererFixture, IconsKeepTheirProportionsInsideTheirRectAndShapesFillIt) {
    const Rect rect{400, 400, 400, 400};
    auto* image = MakeBox(scene, canvas, "Picture", rect.center(), rect.size())->GetComponent<Image>();
    const struct {
        const char* sprite;
        float aspect;  // drawn width over height; 1: the whole square
    } cases[] = {{"", 1}, {"rounded", 1}, {"tile", 1}, {"circle", 1}, {"someday-art", 1},
                 {"gamepad", 1.7f}, {"gamepad2", 1.7f}, {"padlock", 0.8f}, {"ad", 1.55f},
                 {"link", 1}, {"bolt", 1}, {"meteor", 1}, {"vortex", 1}, {"spikes", 1}, {"bear", 1}, {"hotdog", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        image->sprite = c.sprite;
        const Box2 b = BoundsOf(renderer.Build(ui), [](Color) { return true; });
        ASSERT_FALSE(b.empty());
        // Together with the next check this fixes both sides. In the 400 pixel square an aspect of
        // 1.7 means 400 by about 235, and one of 0.8 means 320 by 400.
        EXPECT_NEAR(b.width() / b.height(), c.aspect, 0.01f);
        EXPECT_NEAR(std::max(b.width(), b.height()), rect.width, 0.5f) << "as large as fits";
        EXPECT_NEAR((b.x0 + b.x1) * 0.5f, rect.center().x, 0.5f);
        EXPECT_NEAR((b.y0 + b.y1) * 0.5f, rect.center().y, 0.5f);
    }
}

TEST_F(UIRendererFixture, OnlyActiveEnabledVisibleGraphicsAreDrawn) {
    GameObject* a = MakeBox(scene, canvas, "A", {300, 300}, {100, 100});
    GameObject* b = MakeBox(scene, canvas, "B", {600, 300}, {100, 100});
    GameObject* c = MakeBox(scene, canvas, "C", {900, 300}, {100, 100});
    renderer.Build(ui);
    EXPECT_EQ(renderer.widgetCount(), 3);
    // B is hidden through its object and C through a colour with no alpha. Both must leave the
    // count, not merely become invisible, so one widget of three remains.
    b->SetActive(false);
    c->GetComponent<Image>()->color.a = 0;
    const UIMesh& mesh = renderer.Build(ui);
    EXPECT_EQ(renderer.widgetCount(), 1);
    // The points are the centres of A and B. The boxes are 100 wide and 300 apart, so neither can
    // cover the other's centre.
    EXPECT_TRUE(Covers(mesh, {300, 300}));
    EXPECT_FALSE(Covers(mesh, {600, 300}));
    // The third way to hide a graphic: the object stays active and only its image is switched off.
    // A was the last one showing, so no triangle may be left.
    a->GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(renderer.Build(ui).indices.empty());
}

}  // namespace
}  // namespace mn
