// The interface drawn with OpenGL, off screen or in a window: pictures checked pixel by pixel.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UIRenderer.h"
#include "tests/platform/render/GlTestSupport.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

constexpr int W = 300, H = 400;

struct PictureFill {
    const char* name;
    const char* sprite;
    FillMethod method;
    float amount;
    float share;  // of the rectangle's pixels that show the image
};
/// Names the case in test listings.
void PrintTo(const PictureFill& c, std::ostream* os) { *os << c.name; }

class UIRendererGl : public ::testing::TestWithParam<PictureFill> {};

TEST_P(UIRendererGl, AFilledImageCoversItsShareOfTheRectOnScreen) {
    const PictureFill& c = GetParam();
    test::GlEnvironment env;  // outlives the scene that draws with it
    MN_OPEN_GL_OR_SKIP(env, W, H, false);
    Scene scene;
    scene.Service<RenderWorld>().SetRenderer(env.renderer());
    scene.CreateObject("Camera")->AddComponent<Camera>()->clearColor = Color::Black();
    scene.Service<UISystem>().SetScreenSize(W, H);
    UIRenderer::Attach(scene);

    // Reference size 1242 x 2688 on 300 x 400: the canvas scale fits the height.
    GameObject* canvas = test::MakeCanvas(scene, "Canvas");
    GameObject* box = test::MakeBox(scene, canvas, "Bar", {621, 1344}, {1200, 1200});
    auto* image = box->GetComponent<Image>();
    image->sprite = c.sprite;
    image->color = Color::White();
    image->fillMethod = c.method;
    image->SetFillAmount(c.amount);
    const Rect rect = ScreenRectOf(*box);

    scene.RunFrame(1.0f / 60);
    const Picture picture = env.renderer()->ReadPixels();
    ASSERT_FALSE(picture.empty()) << env.Describe();
    int lit = 0, total = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool in = rect.Contains({x + 0.5f, y + 0.5f});
            const bool white = picture.At(x, y).g > 0.5f;
            total += in;
            lit += in && white;
            outside += !in && white;
        }
    EXPECT_NEAR(float(lit) / float(total), c.share, 0.02f) << env.Describe();
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the image's rect";
}

INSTANTIATE_TEST_SUITE_P(
    UIRendererGlFills, UIRendererGl,
    ::testing::Values(PictureFill{"Plain", "", FillMethod::None, 1, 1},
                      PictureFill{"HorizontalThird", "", FillMethod::Horizontal, 0.33f, 0.33f},
                      PictureFill{"VerticalHalf", "", FillMethod::Vertical, 0.5f, 0.5f},
                      PictureFill{"RadialQuarter", "", FillMethod::Radial, 0.25f, 0.25f},
                      PictureFill{"RadialThreeQuarters", "", FillMethod::Radial, 0.75f, 0.75f},
                      PictureFill{"Empty", "", FillMethod::Radial, 0, 0},
                      // A rounded rectangle loses its four corners: a little under the whole.
                      PictureFill{"RoundedCorners", "rounded", FillMethod::None, 1, 0.96f},
                      // A disc covers pi / 4 of its square, and half of that when half filled.
                      PictureFill{"CircleHalf", "circle", FillMethod::Radial, 0.5f, 0.3927f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mn
