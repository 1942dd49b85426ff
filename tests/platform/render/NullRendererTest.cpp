// The render world with the counting backend: what is gathered, batched, sorted and culled.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSample.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace mn {
namespace {

// Runs a real scene against a backend that only counts, so batching, sorting and culling can be
// checked without OpenGL. Tests fill the scene with the Add helpers, then either call Step for the
// totals or BuildFrame for the sorted lists.
class RenderWorldTest : public ::testing::Test {
protected:
    RenderWorldTest() : world(scene.Service<RenderWorld>()) { world.SetRenderer(std::make_shared<NullRenderer>()); }

    Camera* AddCamera(const char* name, float depth, Vector3 at = {0, 0, 0}) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    MeshRenderer* AddMesh(const char* kind, Vector3 at, Material m = {}) {
        GameObject* o = scene.CreateObject(kind);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kind;
        r->SetMaterial(m);
        return r;
    }
    // Runs one whole frame of the scene, not just the drawing. The result is a reference, so read
    // it before stepping again.
    const RenderStats& Step() {
        scene.RunFrame(1.0f / 60);
        return world.stats();
    }

    // Must stay above world: members are initialised in the order they are declared, and world is
    // a service obtained from this scene.
    Scene scene;
    RenderWorld& world;
};

TEST_F(RenderWorldTest, FiftyEnemiesAndAFloorAreBatchedIntoAFewDrawCalls) {
    BuildRenderSample(scene, {.enemies = 50, .fog = true, .columns = 5});
    const RenderStats& s = Step();
    const size_t capsule = MeshLibrary::Primitive(PrimitiveKind::Capsule).triangleCount();
    EXPECT_EQ(s.meshes, 51);
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(s.drawCalls, 4) << "floor, 49 plain bodies, the glowing body, the laser";
    // The floor is 2 triangles, each of the 50 enemies is one capsule, and the laser is a ribbon
    // of 2.
    EXPECT_EQ(s.triangles, int64_t(2 + 50 * capsule + 2));
    EXPECT_EQ(s.frames, 1u);
}

TEST_F(RenderWorldTest, TheActiveCameraIsTheHighestEnabledOneAndTheFirstOfEquals) {
    Camera* a = AddCamera("A", 0);
    Camera* b = AddCamera("B", 2);
    Camera* c = AddCamera("C", 2);
    // B and C tie at depth 2, so creation order decides. The steps below take the winner away in
    // three different ways: disabling the component, deactivating its object and destroying the
    // object.
    EXPECT_EQ(world.ActiveCamera(), b) << "highest depth, first created of equals";
    b->SetEnabled(false);
    EXPECT_EQ(world.ActiveCamera(), c);
    c->gameObject().SetActive(false);
    EXPECT_EQ(world.ActiveCamera(), a) << "a camera on an inactive object does not draw";
    scene.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(world.ActiveCamera(), nullptr);

    LogCapture log;
    // Something visible is needed here, so that zero draw calls can only come from the missing
    // camera.
    AddMesh("Box", {0, 0, 5});
    EXPECT_EQ(Step().drawCalls, 0);
    EXPECT_EQ(log.Count("no enabled camera"), 1);
    Step();
    EXPECT_EQ(log.Count("no enabled camera"), 1) << "said once, not every frame";
}

// The camera sits at the origin and looks along +z. Of the seven boxes, each but the first fails
// one condition: disabled, inactive, behind the camera, past the far plane, off to the side or
// destroyed.
TEST_F(RenderWorldTest, OnlyEnabledRenderersOnActiveObjectsInViewAreDrawn) {
    AddCamera("Eye", 0);
    MeshRenderer* seen = AddMesh("Box", {0, 0, 5});
    MeshRenderer* disabled = AddMesh("Box", {1, 0, 5});
    MeshRenderer* inactive = AddMesh("Box", {-1, 0, 5});
    MeshRenderer* behind = AddMesh("Box", {0, 0, -5});
    MeshRenderer* beyondFar = AddMesh("Box", {0, 0, 1500});
    MeshRenderer* wide = AddMesh("Box", {40, 0, 5});
    MeshRenderer* destroyed = AddMesh("Box", {0, 1, 5});
    disabled->SetEnabled(false);
    inactive->gameObject().SetActive(false);
    scene.Destroy(&destroyed->gameObject());
    (void)seen, (void)behind, (void)beyondFar, (void)wide;
    EXPECT_EQ(Step().meshes, 1);

    // A big object whose middle is off screen still reaches into view.
    wide->transform().SetLocalScale({70, 1, 1});
    // The centre is still at x = 40, but the box is 70 times as wide. Culling by the centre, or by
    // the unscaled bounds, would miss it.
    EXPECT_EQ(Step().meshes, 2);
}

TEST_F(RenderWorldTest, BlendedThingsAreSortedFarToNearAndDrawnAfterOpaqueOnes) {
    AddCamera("Eye", 0);
    // Half alpha is what sends these spheres to the blended list; the box added below has the
    // default material and stays opaque.
    Material glass = Material::Colored({1, 1, 1, 0.5f});
    MeshRenderer* near = AddMesh("Sphere", {0, 0, 3}, glass);
    MeshRenderer* far = AddMesh("Sphere", {0, 0, 9}, glass);
    AddMesh("Box", {0, 0, 12});
    MeshRenderer* middle = AddMesh("Sphere", {0, 0, 6}, glass);
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 7}, {1, 0, 7}});

    // Builds the frame without drawing it, so the order of the lists can be inspected and not just
    // their totals.
    const RenderFrame frame = world.BuildFrame(100, 100);
    ASSERT_EQ(frame.opaque.size(), 1u);
    // Three spheres and the line, expected at depths 9, 7, 6 and 3. They were added in another
    // order, so creation order cannot pass for sorting.
    ASSERT_EQ(frame.blended.size(), 4u);
    EXPECT_FLOAT_EQ(frame.blended[0].depth, 9);
    ASSERT_TRUE(frame.blended[1].isEffect) << "the line at 7 sits between the spheres";
    // For an effect, the item's index points into frame.effects, which leads back to the component
    // it came from.
    EXPECT_EQ(frame.effects[frame.blended[1].index].source, line);
    EXPECT_FLOAT_EQ(frame.blended[2].depth, 6);
    EXPECT_FLOAT_EQ(frame.blended[3].depth, 3);
    (void)near, (void)far, (void)middle;
    // The two nearest spheres look the same and follow each other: one call. The line keeps
    // the far one apart.
    EXPECT_EQ(frame.Count().drawCalls, 1 + 3);
}

TEST_F(RenderWorldTest, MaterialsAreCopiesSoSwappingOneLeavesTheOthers) {
    AddCamera("Eye", 0);
    const Material body = Material::Colored({0.8f, 0.4f, 0.3f, 1});
    MeshRenderer* a = AddMesh("Capsule", {-1, 0, 5}, body);
    MeshRenderer* b = AddMesh("Capsule", {1, 0, 5}, body);
    EXPECT_EQ(Step().drawCalls, 1);

    // A copy, not a reference: the next line changes a->materials, and the old look has to survive
    // that to be restored.
    const std::vector<Material> base = a->materials;  // what a controlled enemy keeps to restore
    a->SetMaterial(Material::Emissive(body.color, {0.2f, 0.6f, 0.9f, 1}));
    // Both renderers were given the same material, so b would glow as well if they shared it.
    EXPECT_TRUE(SameLook(b->material(), body));
    EXPECT_EQ(Step().drawCalls, 2) << "the glowing one leaves the batch";
    a->SetMaterials(base);
    EXPECT_EQ(Step().drawCalls, 1) << "restored, it joins again";

    // The list has one entry, so setting slot 2 grows it to three: slot 0 stays, slot 1 is filled
    // with a copy of slot 0, and slot 2 turns blue.
    a->SetMaterial(2, Material::Colored(Color::Blue()));
    ASSERT_EQ(a->materials.size(), 3u);
    EXPECT_TRUE(SameLook(a->materials[1], body)) << "the list grows with copies of the last one";
    a->materials.clear();
    EXPECT_TRUE(SameLook(a->material(), Material{})) << "no material draws white";
}

TEST_F(RenderWorldTest, LinesGainPointsAtGradientKeysAndEmptyLinesAreNotDrawn) {
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {10, 0, 0}});
    Gradient g;
    // Colour keys lie at 0, 0.25 and 1, alpha keys at 0, 0.5 and 1. On a line of length 10 the
    // inner ones add points at x = 2.5 and x = 5, which with the two ends makes 4. Without them,
    // colour would blend straight from end to end and skip the keys between.
    g.SetKeys({{Color::Red(), 0}, {Color::Blue(), 0.25f}, {Color::Green(), 1}}, {{1, 0}, {0, 0.5f}, {1, 1}});
    line->colorGradient = g;
    const std::vector<LinePoint> path = LinePath(*line);
    ASSERT_EQ(path.size(), 4u);
    EXPECT_FLOAT_EQ(path[1].position.x, 2.5f);
    EXPECT_FLOAT_EQ(path[2].position.x, 5.0f);
    EXPECT_FLOAT_EQ(path[2].t, 0.5f);

    CameraView view;
    view.position = {5, 0, -10};
    std::vector<EffectVertex> v;
    std::vector<uint32_t> idx;
    AppendEffect({EffectKind::Line, line, 3}, view, v, idx);
    // Four path points make 3 segments, each a quad with 4 vertices and 6 indices: 12 and 18.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(idx.size(), 18u);
    for (size_t i = 0; i < v.size(); ++i) {
        // Finds the path point a vertex belongs to: i / 4 is the segment, and the last two of its
        // four vertices lie at the segment's far end. Vertex 6 is in segment 1 with remainder 2,
        // so it takes its colour from path[2].
        const Color want = g.Evaluate(path[i / 4 + (i % 4 >= 2 ? 1 : 0)].t);
        EXPECT_FLOAT_EQ(v[i].color.g, want.g) << "vertex " << i;
        EXPECT_FLOAT_EQ(v[i].color.a, want.a) << "vertex " << i;
    }
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 0.1f, 1e-5f) << "a ribbon across the view";

    line->SetPositions({{1, 1, 1}, {1, 1, 1}});  // a link from an enemy to itself
    EXPECT_TRUE(LinePath(*line).empty());
    // With a camera present, zero draw calls must be due to the line having no length.
    AddCamera("Eye", 0);
    EXPECT_EQ(Step().drawCalls, 0);

    LogCapture log;
    // The line has points 0 and 1 only. Both calls are out of range, but only the first may log.
    line->SetPosition(5, {0, 0, 0});
    line->SetPosition(6, {0, 0, 0});
    EXPECT_EQ(log.Count("point 5 set on a line of 2 points"), 1);
    EXPECT_EQ(log.Count("LineRenderer"), 1) << "reported once";
}

TEST_F(RenderWorldTest, LocalSpaceLinesFollowTheirObject) {
    GameObject* o = scene.CreateObject("Rig");
    o->transform().SetPosition({0, 2, 0});
    // A yaw of 90 degrees turns +z into +x, so the local point (0, 0, 3) becomes (3, 0, 0), and
    // the object's position lifts it to (3, 2, 0).
    o->transform().SetEulerAngles({0, 90, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {0, 0, 3}});
    const auto world = line->WorldPositions();
    EXPECT_TRUE(Vector3::Approximately(world[1], {3, 2, 0}, 1e-4f));
}

TEST_F(RenderWorldTest, ParticlesAreCountedAndSpritesCulledLikeMeshes) {
    AddCamera("Eye", 0);
    auto* sprite = scene.CreateObject("Dot")->AddComponent<SpriteRenderer>();
    sprite->transform().SetPosition({0, 0, 4});
    auto* hidden = scene.CreateObject("Behind")->AddComponent<SpriteRenderer>();
    hidden->transform().SetPosition({0, 0, -4});
    auto* ps = scene.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    ps->transform().SetPosition({0, 0, 6});
    // With no steady emission, the 12 particles of the burst are the only ones.
    ps->emissionRate = 0;
    ps->bursts = {{0, 12}};
    const RenderStats& s = Step();
    EXPECT_EQ(s.sprites, 1);
    EXPECT_EQ(s.particles, 12);
    // A sprite and a particle are 2 triangles each: 2 for the visible sprite and 12 x 2 for the
    // sparks. The hidden sprite adds nothing.
    EXPECT_EQ(s.triangles, 2 + 24);
    EXPECT_EQ(s.drawCalls, 1) << "neighbouring effects share one call";
}

// With no view attached nothing looks at the scene: no frame is handed to the backend and no
// overlay runs, until a backend that draws is set, and again after it is taken away.
TEST(RenderWorldQuietTest, ASceneWithNoViewGathersNothing) {
    Scene scene;
    RenderWorld& world = scene.Service<RenderWorld>();
    BuildRenderSample(scene, {.enemies = 5});
    int overlays = 0;
    world.AddOverlay([&](Renderer&) { ++overlays; });
    for (int i = 0; i < 3; ++i) scene.RunFrame(1.0f / 60);
    EXPECT_TRUE(world.renderer().DrawsNothing());
    // The sample scene holds drawable objects and three frames have run, so a zero here shows that
    // the gathering itself was skipped.
    EXPECT_EQ(world.stats().frames, 0u);
    EXPECT_EQ(overlays, 0);

    world.SetRenderer(std::make_shared<NullRenderer>());
    scene.RunFrame(1.0f / 60);
    // The counter starts with the first frame handed to a backend; the three frames run earlier
    // are not added afterwards.
    EXPECT_EQ(world.stats().frames, 1u);
    EXPECT_EQ(world.stats().meshes, 6);
    EXPECT_EQ(overlays, 1);

    // Null is a valid argument and brings back the state from before a backend was set.
    world.SetRenderer(nullptr);
    scene.RunFrame(1.0f / 60);
    EXPECT_TRUE(world.renderer().DrawsNothing());
    EXPECT_EQ(overlays, 1);
}

}  // namespace
}  // namespace mn
