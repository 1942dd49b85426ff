// Screens laid out in the part of the screen that the system leaves free.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

using test::MakeButton;
using test::MakeCanvas;

// Each edge may be out by 0.001, so rounding in the layout does not fail a rectangle that lies
// right on the border.
bool Inside(const Rect& r, const Rect& area) {
    return r.xMin() >= area.xMin() - 1e-3f && r.xMax() <= area.xMax() + 1e-3f && r.yMin() >= area.yMin() - 1e-3f &&
           r.yMax() <= area.yMax() + 1e-3f;
}

// Insets are given as top, right, bottom, left, and y grows upwards: 90 on top and 40 below leave
// a rectangle from y 40 with height 2000 - 130 = 1870. In the last case the margins add up to 4000
// but may take 1800, so both are multiplied by 0.45: 1350 on top, 450 below, 200 left between
// them.
TEST(UISafeArea, MarginsThatMakeNoSenseAreReadSafely) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        ScreenInsets insets;
        Rect expected;
    } cases[] = {
        {"none", {}, {0, 0, 1000, 2000}},
        {"a notch on top, a bar below", {90, 0, 40, 0}, {0, 40, 1000, 1870}},
        {"rounded corners on the sides", {0, 30, 0, 20}, {20, 0, 950, 2000}},
        {"negative and not-a-number count as none", {-50, NaN, 10, -1}, {0, 10, 1000, 1990}},
        {"larger than the screen: shrunk to 90% together", {3000, 0, 1000, 0}, {0, 450, 1000, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        UISystem& ui = scene.Service<UISystem>();
        ui.SetScreenSize(1000, 2000);
        ui.SetSafeArea(c.insets);
        const Rect got = ui.SafeRect();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3);
        EXPECT_NEAR(got.width, c.expected.width, 1e-3);
        EXPECT_NEAR(got.height, c.expected.height, 1e-3);
    }
}

TEST(UISafeArea, ButtonsAtTheEdgesStayInsideAndTouchesFindThemThere) {
    // A phone at reference size with a notch: buttons in the corners, one hanging off the left.
    Scene scene;
    UISystem& ui = scene.Service<UISystem>();
    ui.SetScreenSize(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT);
    ui.SetSafeArea({120, 0, 60, 30});
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    // With both anchors on one point the button keeps its 200 x 150 size and is placed relative to
    // that point. Using the same corner for anchor and pivot puts the button's corner right on the
    // canvas's corner.
    const auto corner = [&](const char* name, Vector2 anchor, Vector2 pivot, Vector2 at) {
        Button* b = MakeButton(scene, canvas, name, at, {200, 150});
        auto* r = b->GetComponent<UIRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->pivot = pivot;
        return b;
    };
    Button* top = corner("TopRight", {1, 1}, {1, 1}, {0, 0});
    Button* bottom = corner("BottomLeft", {0, 0}, {0, 0}, {0, 0});
    // The centre lies 20 units from the left edge and the button is 200 wide, so unshifted it
    // would reach 80 units past that edge.
    Button* off = corner("OffTheLeft", {0, 0.5f}, {0.5f, 0.5f}, {20, 0});  // half of it off the screen
    GameObject* label = scene.CreateObject("Label", &off->gameObject());
    auto* fill = label->AddComponent<UIRect>();
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};

    const Rect safe = ui.SafeRect();
    for (Button* b : {top, bottom, off}) {
        SCOPED_TRACE(b->gameObject().name);
        const Rect r = ScreenRectOf(b->gameObject());
        EXPECT_TRUE(Inside(r, safe)) << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
        // The touch lookup has to use the same shifted rectangle as the layout, or a moved button
        // would not answer where it is seen.
        EXPECT_EQ(ui.ButtonAt(r.center()), b) << "a touch at its centre presses it";
    }
    EXPECT_NEAR(ScreenRectOf(top->gameObject()).yMax(), Canvas::REFERENCE_HEIGHT - 120, 0.01f) << "under the notch";
    EXPECT_NEAR(ScreenRectOf(bottom->gameObject()).xMin(), 30, 0.01f);
    EXPECT_NEAR(ScreenRectOf(off->gameObject()).xMin(), 30, 0.01f) << "moved in to the safe edge";
    const Rect carried = ScreenRectOf(*label);
    EXPECT_NEAR(carried.xMin(), 30, 0.01f) << "what it carries moves with it";

    // The canvas scales to the safe part, so everything still fits its height.
    auto* canvasComponent = canvas->GetComponent<Canvas>();
    // The insets take 120 + 60 = 180 from the height and 30 from the width. The height loses the
    // larger share, so it decides the scale.
    EXPECT_NEAR(canvasComponent->ScaleFactor(), (Canvas::REFERENCE_HEIGHT - 180) / Canvas::REFERENCE_HEIGHT, 1e-4);
}

// Two rectangles are at work here: the shade is drawn and touched up to the screen's top at 2340,
// while its child is still laid out against the safe top at 2340 - 90 = 2250. The touch at 2295 is
// in the middle of the strip between them.
TEST(UISafeArea, AShadeOverTheWholeSafeAreaCoversTheNotchToo) {
    Scene scene;
    UISystem& ui = scene.Service<UISystem>();
    ui.SetScreenSize(1080, 2340);
    ui.SetSafeArea({90, 0, 0, 0});
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    GameObject* shade = scene.CreateObject("Shade", canvas);
    auto* r = shade->AddComponent<UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    shade->AddComponent<Image>();
    Button* close = MakeButton(scene, shade, "Close", {0, 0});
    auto* cr = close->GetComponent<UIRect>();
    cr->anchorMin = cr->anchorMax = cr->pivot = {1, 1};

    Rect drawn;
    ui.ForEachWidget([&](Graphic& g, const Rect& at) {
        if (&g.gameObject() == shade) drawn = at;
    });
    EXPECT_NEAR(drawn.yMax(), 2340, 0.01f) << "drawn up to the top edge";
    EXPECT_EQ(&ui.WidgetAt({540, 2340 - 45})->gameObject(), shade) << "a touch beside the notch meets the shade";
    EXPECT_NEAR(ScreenRectOf(close->gameObject()).yMax(), 2340 - 90, 0.01f) << "its button stays below the notch";
}

}  // namespace
}  // namespace mn
