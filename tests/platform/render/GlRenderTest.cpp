// Pictures of small fixed scenes, checked the way a person would look at them.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <set>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSample.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace mn {
namespace {

// Draws small scenes through a real OpenGL renderer, reads the pixels back and compares chosen
// ones with colours worked out beforehand. Open prepares the surface, the camera and the look;
// tests then add objects, call Frame for the picture and use Screen to find the pixel where a
// world point lands. Where OpenGL cannot be had the tests skip instead of failing. The last two
// tests open a larger surface themselves and fill the scene with the shared render sample, one to
// save a picture and one to count draw calls.
constexpr int W = 240, H = 400;
// Differs clearly from the colours of the objects in these scenes, so a pixel that still shows it
// was left undrawn.
const Color SKY{0.2f, 0.3f, 0.6f, 1};

/// A camera at the origin looking forward, no sun, no ambient light: emission alone gives
/// exact colours.
class RenderGlTest : public ::testing::Test {
protected:
    // Leaves world null when no OpenGL surface can be made, which is what Ready tests. A test has
    // to check Ready before it touches world, camera or settings, since none of them is set in
    // that case.
    void Open(bool offscreen = false) {
        if (!env.Open(W, H, offscreen)) return;
        world = &scene.Service<RenderWorld>();
        world->SetRenderer(env.renderer());
        GameObject* view = scene.CreateObject("Camera");
        camera = view->AddComponent<Camera>();
        camera->clearColor = SKY;
        settings = scene.CreateObject("Look")->AddComponent<RenderSettings>();
        settings->ambientColor = Color::Black();
    }
    bool Ready() const { return world != nullptr; }

    // The kind serves both as the name of the object and as the name of the mesh to draw.
    MeshRenderer* Mesh(const char* kind, Vector3 at, Vector3 scale, Material m) {
        GameObject* o = scene.CreateObject(kind);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kind;
        r->SetMaterial(m);
        return r;
    }
    // The base colour is black, so light has nothing to reflect and the pixel shows the emission
    // itself. The alpha goes into the base colour, and a value below 1 also turns on blending.
    static Material Glowing(Color c) {
        Material m = Material::Emissive(Color(0, 0, 0, c.a), c);
        m.transparent = c.a < 1;
        return m;
    }
    // The pixels are read straight after the frame is drawn and before anything is presented.
    Picture Frame() {
        scene.RunFrame(1.0f / 60);
        return env.renderer()->ReadPixels();
    }
    // Assumes a surface of W by H and the camera made by Open, so tests that open their own
    // surface cannot use it.
    Vector3 Screen(Vector3 world) const { return camera->WorldToScreenPoint(world, W, H); }

    test::GlEnvironment env;  // declared first: outlives the scene that draws with it
    Scene scene;
    RenderWorld* world = nullptr;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

// Compares red, green and blue and leaves alpha out, because what counts is the visible colour.
void ExpectNear(Color got, Color want, float tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// The parameter says whether to draw offscreen, so the same picture is demanded of a window and of
// an offscreen surface.
class RenderGlSurfaces : public RenderGlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RenderGlSurfaces, RedBoxCoversTheCentreOfAFrameThatIsNotBlank) {
    Open(GetParam());
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    SCOPED_TRACE(env.Describe());
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles({30, 20, 0});
    sun->AddComponent<Light>();
    settings->ambientColor = {0.3f, 0.3f, 0.3f, 1};
    MeshRenderer* box = Mesh("Box", {0, 0, 5}, {1.5f, 1.5f, 1.5f}, Material::Colored(Color::Red()));
    box->transform().SetEulerAngles({25, 35, 0});  // three faces show, each lit differently

    const Picture image = Frame();
    ASSERT_EQ(image.width, W);
    std::set<uint32_t> colours;
    int covered = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Color c = image.At(x, y);
            // Packs the three channels into one number with 8 bits each, so that shades which
            // differ by less than one step count as the same colour; pure red becomes 0xFF0000.
            colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
            // The differences of the three channels are summed, and a small margin keeps rounding
            // in the sky from counting as box.
            if (std::fabs(c.r - SKY.r) + std::fabs(c.g - SKY.g) + std::fabs(c.b - SKY.b) > 0.05f) ++covered;
        }
    }
    EXPECT_GE(colours.size(), 4u) << "sky and at least three shades of the box's faces";
    // Out of 96000 pixels the box has to cover more than 4800 and fewer than 48000, which catches
    // both an empty frame and one flooded by the box.
    EXPECT_GT(covered, W * H / 20) << "the box covers a good part of the frame";
    EXPECT_LT(covered, W * H / 2);

    // The centre and two points on either side of it. The shade depends on which face is met and
    // how it is lit, so red is compared with the other channels rather than with a fixed colour.
    for (auto [dx, dy] : {std::pair{0, 0}, {-8, 6}, {8, -6}}) {
        const Color c = image.At(W / 2 + dx, H / 2 + dy);
        EXPECT_GT(c.r, 0.4f) << "centre pixel is red-dominant";
        EXPECT_LT(c.g, c.r * 0.3f);
        EXPECT_LT(c.b, c.r * 0.3f);
    }
    ExpectNear(image.At(3, 3), SKY, 0.01f, "a corner shows the clear colour");
    ExpectNear(image.At(W - 3, H - 3), SKY, 0.01f, "a corner shows the clear colour");
    EXPECT_EQ(env.renderer()->stats().drawCalls, 1);
    // Six faces of two triangles each.
    EXPECT_EQ(env.renderer()->stats().triangles, 12);
}

INSTANTIATE_TEST_SUITE_P(WindowOrOffscreen, RenderGlSurfaces, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Offscreen" : "Window"; });

TEST_F(RenderGlTest, LinePixelsFollowTheirGradientFromRedToGreen) {
    Open();
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    auto* line = scene.CreateObject("Laser")->AddComponent<LineRenderer>();
    const Vector3 a(-1.2f, 0, 5), b(1.2f, 0, 5);
    line->SetPositions({a, b});
    line->startWidth = line->endWidth = 0.3f;
    line->colorGradient = Gradient::TwoColor(Color::Red(), Color::Green());

    const Picture image = Frame();
    struct Case {
        float t;
        Color want;
    };
    // The samples at 0.04 and 0.96 sit a little inside the ends, so they fall on the ribbon and
    // not on its border. At 0.04 the blend is 96% red and 4% green.
    for (const Case& c : {Case{0.04f, {0.96f, 0.04f, 0}}, Case{0.5f, {0.5f, 0.5f, 0}}, Case{0.96f, {0.04f, 0.96f, 0}}}) {
        SCOPED_TRACE("along the line at " + std::to_string(c.t));
        const Vector3 p = Screen(Vector3::Lerp(a, b, c.t));
        ExpectNear(image.At(int(p.x), int(p.y)), c.want, 0.06f, "gradient colour");
    }
    // The ribbon is 0.3 wide and so reaches 0.15 above its middle; a point 0.5 up is well clear of
    // it.
    const Vector3 above = Screen(Vector3(0, 0.5f, 5));
    ExpectNear(image.At(int(above.x), int(above.y)), SKY, 0.01f, "nothing drawn above the ribbon");
}

TEST_F(RenderGlTest, TransparentMaterialsBlendBackToFrontOverWhatIsBehind) {
    Open();
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    // Left half: red over green over blue; right half: a blended quad hidden behind a wall.
    camera->clearColor = Color::Black();
    // Opaque, because its alpha is 1: the background that the two blended quads are laid over.
    Mesh("Quad", {-0.6f, 0, 8}, {2, 3, 1}, Glowing(Color::Blue()));
    // Created near first, so only sorting puts the far one first.
    Mesh("Quad", {-0.6f, 0, 4}, {1, 2, 1}, Glowing({1, 0, 0, 0.5f}));
    Mesh("Quad", {-0.6f, 0, 6}, {1, 2, 1}, Glowing({0, 1, 0, 0.5f}));
    // The opaque wall is nearer than the blended quad created after it, so the depth test has to
    // reject the later one.
    Mesh("Quad", {0.6f, 0, 4}, {1, 2, 1}, Glowing(Color::White()));
    Mesh("Quad", {0.6f, 0, 6}, {1, 2, 1}, Glowing({1, 0, 0, 0.5f}));

    const Picture image = Frame();
    // The line of sight through (-0.6, 0, 4) passes x = -0.9 at depth 6 and x = -1.2 at depth 8,
    // so it crosses all three quads on the left. On the right it passes x = 0.9 at depth 6, inside
    // the hidden quad.
    const Vector3 left = Screen({-0.6f, 0, 4}), right = Screen({0.6f, 0, 4});
    // Green over blue gives (0, 0.5, 0.5), and red over that gives (0.5, 0.25, 0.25). In creation
    // order the result would be (0.25, 0.5, 0.25), so the check tells the two orders apart.
    ExpectNear(image.At(int(left.x), int(left.y)), {0.5f, 0.25f, 0.25f}, 0.03f,
               "half red over (half green over blue), drawn far to near");
    ExpectNear(image.At(int(right.x), int(right.y)), Color::White(), 0.01f,
               "a blended quad behind an opaque one does not show through it");
}

TEST_F(RenderGlTest, FogHidesFarThingsInItsColourAndSparesNearOnes) {
    Open();
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    settings->fog = true;
    settings->fogColor = {0.7f, 0.7f, 0.7f, 1};
    // Nothing is fogged up to 10 and everything is fog from 30 on; the three quads are placed
    // before, between and beyond these distances.
    settings->fogStart = 10;
    settings->fogEnd = 30;
    Mesh("Quad", {-1, 0, 5}, {1, 1, 1}, Glowing(Color::Red()));
    Mesh("Quad", {4, 0, 20}, {4, 4, 1}, Glowing(Color::Red()));  // about 20.4 away: halfway
    Mesh("Quad", {0, -8, 60}, {8, 8, 1}, Glowing(Color::Red()));

    const Picture image = Frame();
    const Vector3 near = Screen({-1, 0, 5}), mid = Screen({4, 0, 20}), far = Screen({0, -8, 60});
    ExpectNear(image.At(int(near.x), int(near.y)), Color::Red(), 0.01f, "inside the fog's start");
    const Color half = image.At(int(mid.x), int(mid.y));
    // At 20.4 a linear mix is (20.4 - 10) / 20 = 0.52 fog, which gives about 0.84 red and 0.36
    // green. The limits are wide enough to allow for small differences in how the distance is
    // taken.
    EXPECT_GT(half.r, 0.75f);
    EXPECT_GT(half.g, 0.25f);
    EXPECT_LT(half.g, 0.45f) << "part fogged";
    ExpectNear(image.At(int(far.x), int(far.y)), {0.7f, 0.7f, 0.7f}, 0.01f, "past the fog's end");
}

TEST_F(RenderGlTest, SpritesAndParticlesAreDrawnFacingTheCamera) {
    Open();
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    GameObject* dot = scene.CreateObject("Dot");
    dot->transform().SetPosition({-0.8f, 1, 5});
    dot->transform().SetEulerAngles({0, 70, 0});  // turned away: still faces the camera
    auto* sprite = dot->AddComponent<SpriteRenderer>();
    sprite->sprite = "Circle";
    sprite->color = Color::Yellow();

    GameObject* sparks = scene.CreateObject("Sparks");
    sparks->transform().SetPosition({0.6f, -1, 6});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // No steady stream, just one burst of 30 at time 0, so the number of particles after a single
    // frame is known.
    ps->emissionRate = 0;
    ps->bursts = {{0, 30}};
    // Without speed the particles stay where they were born, at most 0.2 from the middle. With a
    // size of 0.6 each reaches at least 0.3 from its own centre, so the middle pixel is covered
    // wherever they appear.
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.2f;
    ps->startSize = 0.6f;
    ps->sprite = "Square";
    ps->startColor = Color::Green();

    const Picture image = Frame();
    const Vector3 c = Screen({-0.8f, 1, 5});
    ExpectNear(image.At(int(c.x), int(c.y)), Color::Yellow(), 0.02f, "sprite centre");
    // A step of 0.45 both ways is about 0.64 from the centre: outside a disc of radius 0.5, yet
    // still inside the square around it.
    const Vector3 corner = Screen({-0.8f + 0.45f, 1 + 0.45f, 5});
    ExpectNear(image.At(int(corner.x), int(corner.y)), SKY, 0.02f, "a disc sprite leaves its quad's corners clear");
    const Vector3 p = Screen({0.6f, -1, 6});
    ExpectNear(image.At(int(p.x), int(p.y)), Color::Green(), 0.02f, "the burst of square particles");
    EXPECT_EQ(env.renderer()->stats().particles, 30);
}

TEST_F(RenderGlTest, OverlaysDrawScreenTrianglesOverTheSceneWithTextures) {
    Open();
    if (!Ready()) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    // Two RGBA texels side by side, red on the left and green on the right.
    const uint8_t redGreen[] = {255, 0, 0, 255, 0, 255, 0, 255};
    const TextureId texture = env.renderer()->CreateTexture(2, 1, redGreen);
    ASSERT_NE(texture, 0u);
    // Adds four corners and two triangles. The indices count from the vertices already in the
    // list, so several rectangles could share one pair of lists.
    const auto rect = [](float x0, float y0, float x1, float y1, Color c, std::vector<ScreenVertex>& v,
                         std::vector<uint32_t>& idx) {
        const auto base = static_cast<uint32_t>(v.size());
        v.push_back({x0, y0, 0, 0, c});
        v.push_back({x1, y0, 1, 0, c});
        v.push_back({x1, y1, 1, 1, c});
        v.push_back({x0, y1, 0, 1, c});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // Runs while the frame is being drawn, not here. It refers to the local texture and rect, so
    // frames may be run only while this test is still in its body.
    world->AddOverlay([&](Renderer& r) {
        std::vector<ScreenVertex> v;
        std::vector<uint32_t> idx;
        rect(10, 10, 60, 60, {1, 0, 0, 0.5f}, v, idx);
        // Texture 0 means plain vertex colours, which is why the created texture must not be 0.
        r.DrawScreen(v, idx, 0);
        v.clear();
        idx.clear();
        rect(100, 10, 140, 30, Color::White(), v, idx);
        r.DrawScreen(v, idx, texture);
    });
    Mesh("Box", {0, 0, 5}, {1, 1, 1}, Glowing(Color::Blue()));

    const Picture image = Frame();
    // Half sky and half red: about (0.6, 0.15, 0.3).
    ExpectNear(image.At(35, 35), Color::Lerp(SKY, Color::Red(), 0.5f), 0.02f, "half-transparent panel over the sky");
    // The textured rectangle spans x from 100 to 140, so these two pixels lie near u = 0.05 and
    // 0.95, far from the middle where the texels meet and filtering could mix them.
    ExpectNear(image.At(102, 20), Color::Red(), 0.05f, "left texel");
    ExpectNear(image.At(138, 20), Color::Green(), 0.05f, "right texel");
    ExpectNear(image.At(W / 2, H / 2), Color::Blue(), 0.01f, "the scene under the overlay");
    // One call for the box and one for each DrawScreen; the two rectangles make the four overlay
    // triangles.
    EXPECT_EQ(env.renderer()->stats().drawCalls, 3);
    EXPECT_EQ(env.renderer()->stats().overlayTriangles, 4);
    // Destroyed after the last frame that draws with it.
    env.renderer()->DestroyTexture(texture);
}

TEST_F(RenderGlTest, SamplePictureOfAnArena) {
    // Opens the surface directly at a larger size, so the fixture's own camera and settings are
    // not created and Ready stays false.
    if (!env.Open(540, 1170)) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    RenderWorld& w = scene.Service<RenderWorld>();
    w.SetRenderer(env.renderer());
    BuildRenderSample(scene, {.enemies = 12, .fog = true, .columns = 3});
    scene.RunFrame(1.0f / 60);
    const RenderStats stats = env.renderer()->stats();
    std::printf("sample: %d draw calls, %lld triangles, %.2f ms (%s)\n", stats.drawCalls,
                static_cast<long long>(stats.triangles), stats.milliseconds, env.Describe().c_str());
    // Written beside the test; MARIONETTE_UPDATE_DOCS=1 refreshes the copy in docs/.
    const char* update = std::getenv("MARIONETTE_UPDATE_DOCS");
    // Just the first character is compared, so an unset or empty variable keeps the picture in the
    // test output folder.
    const std::filesystem::path out =
        std::filesystem::path(update && *update == '1' ? MARIONETTE_DOCS_DIR : MARIONETTE_TEST_OUTPUT_DIR) /
        "render-sample.png";
    std::filesystem::create_directories(out.parent_path());
    auto saved = env.surface().SaveScreenshot(out.string());
    ASSERT_TRUE(saved) << saved.ErrorMessage();
    // A rough floor that rules out an empty or cut-off file; the content of the picture is not
    // compared.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

TEST_F(RenderGlTest, FiftyCapsuleEnemiesAndAFloorTakeAFewDrawCalls) {
    if (!env.Open(540, 1170)) GTEST_SKIP() << "OpenGL cannot be had: " << env.why();
    scene.Service<RenderWorld>().SetRenderer(env.renderer());
    BuildRenderSample(scene, {.enemies = 50, .fog = true, .columns = 5});
    // Warm-up frames, so that work done once at the start stays out of the timing.
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0f / 60);
    // Figures for the log, not limits: whole frames, presented, on this machine's GL.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        scene.RunFrame(1.0f / 60);
        env.surface().Present();
    }
    const float frameMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count() / 10;
    std::printf("whole frame with presentation: %.2f ms\n", frameMs);
    // One more frame, run outside the timed loop, supplies the counters checked below.
    scene.RunFrame(1.0f / 60);
    const RenderStats stats = env.renderer()->stats();
    std::printf("50 capsules + floor + laser: %d draw calls, %d meshes, %lld triangles, %.2f ms (%s)\n",
                stats.drawCalls, stats.meshes, static_cast<long long>(stats.triangles), stats.milliseconds,
                env.Describe().c_str());
    // Fifty capsules and the floor; the laser takes a draw call but does not count as a mesh.
    EXPECT_EQ(stats.meshes, 51);
    // The capsules have to be drawn in groups by material for this to hold: with a call for each
    // of them the count would pass 50.
    EXPECT_EQ(stats.drawCalls, 4) << "floor, plain bodies, the glowing body, the laser";
}

}  // namespace
}  // namespace mn
