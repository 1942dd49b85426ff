// Baking meshes and querying them: shapes, layers, failures, paths and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/scene/Scene.h"

namespace mn {
namespace {

// A 20 x 20 floor with a 4 x 2 x 4 block in its middle.
std::vector<NavSourceGeometry> FloorWithBlock() {
    // The sizes are half extents. The plane reaches from -10 to 10 on x and z, and the box centred
    // at y 1 spans y 0 to 2, so it stands exactly on the floor.
    return {NavSourceGeometry::Plane({0, 0, 0}, 10, 10), NavSourceGeometry::Box({0, 1, 0}, {2, 1, 2})};
}

// The comparisons are strict and height counts too: a point on the block's edge at x 2, or on its
// roof at y 2, is not inside.
bool InsideBlockFootprint(const Vector3& p) { return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f && p.y < 1.0f; }

// Does the segment a-b pass over the block's footprint (at ground level)?
bool SegmentCrossesBlock(const Vector3& a, const Vector3& b) {
    // Tests 101 evenly spaced points, both ends included. For a segment 14 long they lie 0.14
    // apart, fine against a block 4 wide.
    for (int i = 0; i <= 100; ++i)
        if (InsideBlockFootprint(Vector3::Lerp(a, b, i / 100.0f))) return true;
    return false;
}

class NavigationBake : public ::testing::Test {
protected:
    Scene scene;
    // Must stay below the scene: members are initialised in declaration order, and this reference
    // is fetched from the scene.
    NavigationWorld& world = scene.Service<NavigationWorld>();
};

TEST_F(NavigationBake, FloorAroundABlockIsWalkableAndTheBlockIsNot) {
    ASSERT_TRUE(world.Bake({}, FloorWithBlock()).Ok());
    EXPECT_TRUE(world.HasMesh());
    EXPECT_GT(world.polygonCount(), 0);

    Vector3 p;
    // The query point hovers 0.3 above the floor. Sampling must pull it down to the surface while
    // leaving x and z alone, since that spot is already walkable.
    ASSERT_TRUE(world.SamplePosition({-7, 0.3f, 4}, 1, p));
    EXPECT_NEAR(p.x, -7, 1e-3);
    EXPECT_NEAR(p.y, 0, 0.15);
    EXPECT_NEAR(p.z, 4, 1e-3);
    // The walkable floor keeps an agent radius from the block and from the floor's edge.
    ASSERT_TRUE(world.SamplePosition({-2.1f, 0, 0}, 1, p));
    // The query lies only 0.1 from the block's face at x -2, so the answer has to be pushed out to
    // a clearance of at least 0.3.
    EXPECT_LE(p.x, -2.3f);
    ASSERT_TRUE(world.SamplePosition({9.9f, 0, 0}, 1, p));
    // The same at the rim: the floor ends at x 10, and the answer stays at least 0.4 inside it.
    EXPECT_LE(p.x, 9.6f);
    // Far from everything there is nothing.
    EXPECT_FALSE(world.SamplePosition({40, 0, 40}, 5, p));
}

TEST_F(NavigationBake, BoxesFaceOutwardWhateverTheirTurnOrMirror) {
    // A hollow block floating in the air: only its top is floor. Were any face turned inward,
    // the inside (taller than an agent) would get a floor of its own.
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 scale;
    };
    // Each scale and rotation pair gives a block 3 high in the world. On its side, the 90 degree
    // turn about z swaps x and y, so the scale of 3 on x becomes the height. The negative x scale
    // mirrors the shape, which reverses the winding of its triangles unless that is corrected.
    const Case cases[] = {
        {"upright", Quaternion::Identity(), {6, 3, 6}},
        {"upside down", Quaternion::Euler(180, 0, 0), {6, 3, 6}},
        {"on its side", Quaternion::Euler(0, 0, 90), {3, 6, 6}},
        {"mirrored", Quaternion::Euler(0, 30, 0), {-6, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* block = scene.CreateObject(c.name);
        // With a height of 3 around y 5, the block spans y 3.5 to 6.5. The sample heights below
        // follow from these two faces.
        block->transform().SetPosition({0, 5, 0});
        block->transform().SetRotation(c.rotation);
        block->transform().SetLocalScale(c.scale);
        auto* source = block->AddComponent<NavMeshSource>();
        // Only this block's geometry is passed in, so each bake replaces the mesh of the case
        // before it.
        ASSERT_TRUE(world.Bake({}, {source->Geometry()}).Ok());
        Vector3 p;
        ASSERT_TRUE(world.SamplePosition({0, 6.7f, 0}, 0.5f, p));
        EXPECT_NEAR(p.y, 6.5f, 0.15f);
        // The query sits 0.1 above the bottom face, within reach of any floor laid on it from the
        // inside, yet too far below the top at 6.5 to find that one.
        EXPECT_FALSE(world.SamplePosition({0, 3.6f, 0}, 0.5f, p)) << "a floor inside the block at y " << p.y;
        scene.DestroyImmediate(block);
    }
}

TEST_F(NavigationBake, FailuresSayWhyAndKeepThePreviousMesh) {
    // This mesh has to survive every failing bake in the loop; it is never baked again in between.
    ASSERT_TRUE(world.Bake({}, FloorWithBlock()).Ok());
    NavBakeSettings zeroRadius;
    zeroRadius.agentRadius = 0;
    NavBakeSettings steep;
    steep.maxSlope = 95;
    NavBakeSettings noCells;
    noCells.cellSize = 0;
    NavBakeSettings otherLayers;
    // FloorWithBlock names no layer, so its sources carry the default one. The filter then leaves
    // nothing, which is why this case expects the same message as an empty source list.
    otherLayers.layerMask = Layers::MaskOf(5);
    NavBakeSettings hugeGrid;
    // 20 / 0.004 makes 5000 cells along each side of the floor, or 25 million in all.
    hugeGrid.cellSize = 0.004f;
    // Two triangles, three vertices each, forming a 3 x 3 square in the plane x = 0. It is
    // vertical, so there is geometry to bake but nothing to stand on.
    const std::vector<Vector3> wallOnly = {{0, 0, 0}, {0, 3, 0}, {0, 3, 3}, {0, 0, 0}, {0, 3, 3}, {0, 0, 3}};
    struct Case {
        const char* name;
        NavBakeSettings settings;
        std::vector<NavSourceGeometry> sources;
        // A fragment that has to occur somewhere in the error message, so the rest of the wording
        // may change.
        const char* says;
    };
    const Case cases[] = {
        {"nothing to bake", {}, {}, "no source geometry"},
        {"radius 0", zeroRadius, FloorWithBlock(), "agentRadius"},
        {"slope past vertical", steep, FloorWithBlock(), "maxSlope"},
        {"cell size 0", noCells, FloorWithBlock(), "cellSize"},
        {"sources on other layers", otherLayers, FloorWithBlock(), "no source geometry"},
        {"grid too large", hugeGrid, FloorWithBlock(), "larger cellSize"},
        {"only a wall", {}, {NavSourceGeometry::Mesh(wallOnly)}, "no walkable surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<void> r = world.Bake(c.settings, c.sources);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.ErrorMessage().find(c.says), std::string::npos) << r.ErrorMessage();
        Vector3 p;
        // This point is on the floor from the first bake, so finding it shows that the failed bake
        // neither cleared nor replaced the mesh.
        EXPECT_TRUE(world.SamplePosition({-7, 0, 4}, 1, p)) << "the previous mesh is gone";
    }
}

TEST_F(NavigationBake, OnlyTheGroundLayersAreBaked) {
    Layers::SetName(9, "NavTestGround");
    NavSourceGeometry ground = NavSourceGeometry::Plane({0, 0, 0}, 10, 10, Quaternion::Identity(), 9);
    // Covers x 25 to 35, clear of the ground, which ends at x 10. A hit at x 30 could only come
    // from this plane.
    NavSourceGeometry decoration = NavSourceGeometry::Plane({30, 0, 0}, 5, 5, Quaternion::Identity(), 0);
    NavBakeSettings s;
    // The mask is looked up by name, so the layer has to be named first.
    s.layerMask = Layers::Mask({"NavTestGround"});
    ASSERT_TRUE(world.Bake(s, {ground, decoration}).Ok());
    Vector3 p;
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 1, p));
    EXPECT_FALSE(world.SamplePosition({30, 0, 0}, 1, p));
}

TEST_F(NavigationBake, SceneSourcesAreCollectedWhenActiveEnabledAndOnTheLayers) {
    // Returns the component so that each call below can go on to switch off exactly one thing: the
    // object, the component or the layer.
    auto addSource = [&](const char* name, Vector3 at) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<NavMeshSource>();
        s->shape = NavMeshSource::Shape::Plane;
        s->size = {6, 0, 6};
        return s;
    };
    // The control case: it differs from the others only in having nothing switched off. The
    // sources stand 20 apart, so a sample with reach 1 can only find its own.
    addSource("ground", {0, 0, 0});
    addSource("inactive", {20, 0, 0})->gameObject().SetActive(false);
    addSource("disabled", {40, 0, 0})->SetEnabled(false);
    addSource("other layer", {60, 0, 0})->gameObject().layer = 7;
    // No frame runs between this call and the bake, so an object already given up for destruction
    // has to be left out straight away.
    scene.Destroy(&addSource("going", {80, 0, 0})->gameObject());

    NavBakeSettings s;
    // Every layer except 7, the one given to the "other layer" source.
    s.layerMask = ~Layers::MaskOf(7);
    ASSERT_TRUE(world.BakeFromScene(scene, s).Ok());
    Vector3 p;
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 1, p));
    for (float x : {20.f, 40.f, 60.f, 80.f}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(world.SamplePosition({x, 0, 0}, 1, p));
    }
}

// ---- queries ---------------------------------------------------------------------------------

class NavigationQuery : public NavigationBake {
protected:
    void SetUp() override { ASSERT_TRUE(world.Bake({}, FloorWithBlock()).Ok()); }
};

TEST_F(NavigationQuery, PathsGoAroundTheBlock) {
    std::vector<Vector3> corners;
    ASSERT_EQ(world.CalculatePath({-7, 0, 0}, {7, 0, 0}, corners), NavPathStatus::Complete);
    // The straight line along z 0 runs through the block, so besides the two ends there must be at
    // least one bend.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -7, 0.01);
    EXPECT_NEAR(corners.back().x, 7, 0.01);
    // Checks the legs between corners, not just the corners: two corners outside the block can
    // still be joined by a line through it.
    for (size_t i = 0; i + 1 < corners.size(); ++i) EXPECT_FALSE(SegmentCrossesBlock(corners[i], corners[i + 1])) << i;
}

TEST_F(NavigationQuery, UnreachableAndOffMeshEnds) {
    std::vector<Vector3> corners;
    // The block's top is an island: the walk ends on the floor next to the block.
    ASSERT_EQ(world.CalculatePath({-7, 0, 0}, {0, 2, 0}, corners), NavPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(corners.back().y, 0.5f);
    // The larger of the two offsets is the distance from the block's centre line. Its faces are at
    // 2, so the walk ends within 1.2 of them.
    EXPECT_LT(std::max(std::fabs(corners.back().x), std::fabs(corners.back().z)), 3.2f);
    // A start far off the mesh has no path at all.
    EXPECT_EQ(world.CalculatePath({-70, 0, 0}, {7, 0, 0}, corners), NavPathStatus::Invalid);
    // The vector still held the previous path, so a failed query has to clear it.
    EXPECT_TRUE(corners.empty());
    // An end off the mesh is moved to the nearest mesh point.
    ASSERT_EQ(world.CalculatePath({-7, 0, 5}, {16, 0, 5}, corners), NavPathStatus::Complete);
    EXPECT_NEAR(corners.back().x, 9.3f, 0.3f);  // the edge, less the radius, to a voxel
}

TEST_F(NavigationQuery, RaycastStopsAtTheBlockAndPassesOpenFloor) {
    NavRaycastHit hit;
    ASSERT_TRUE(world.Raycast({-7, 0, 0}, {7, 0, 0}, hit));
    // The ray stops short of the face at x -2 because the mesh itself keeps its clearance. The
    // distance agrees: from -7 to -2.5 is 4.5.
    EXPECT_NEAR(hit.position.x, -2.5f, 0.25f);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
    EXPECT_NEAR(hit.distance, 4.5f, 0.25f);
    // At z -7 the ray passes 5 away from the block's side at z -2 and stays on the floor for its
    // whole length.
    EXPECT_FALSE(world.Raycast({-7, 0, -7}, {7, 0, -7}, hit));
}

}  // namespace
}  // namespace mn
