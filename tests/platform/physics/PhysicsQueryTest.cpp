// Queries: ray casts and sphere overlaps with layer masks, triggers included; the colliders'
// own geometry (closest point, bounds).
#include <algorithm>
#include <random>

#include "platform/base/Log.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

namespace mn {
namespace {

using test::PhysicsFixture;

// Places colliders at known spots, sends rays and spheres at them and compares the answers with
// numbers worked out by hand. Box supplies a unit box on a chosen layer, and tests then edit the
// layer, enabled flag or transform and query again. New colliders, layers and enabled flags count
// in the very next query, whereas a moved transform counts after a step or SyncTransforms, so
// tests that move something usually call Steps first. Two tests run a plain ray cast beside one
// that carries a RayMemory and demand the same answer from both.
class PhysicsQueryTest : public PhysicsFixture {
protected:
    // The tests pass layers by number, so 10 and 11 here have to match the arguments given to Box
    // and MaskOf below.
    void SetUp() override {
        Layers::SetName(10, "TestEnemy");
        Layers::SetName(11, "TestWater");
    }
    // The size is left at its default of 1, so a box placed at z = 5 has its near face at 4.5; the
    // expected distances below count on that.
    BoxCollider* Box(const std::string& name, const Vector3& at, int layer, bool trigger = false) {
        GameObject* o = Object(name, at);
        o->layer = layer;
        auto* box = Add<BoxCollider>(o);
        box->SetTrigger(trigger);
        return box;
    }
};

// The rows share one ray and differ in the mask, so the expected hit is the nearest box on the
// layers asked. With ALL that is the water at 2 - 0.5 = 1.5; without layer 11 the ray passes
// through it to the enemy at 5 - 0.5 = 4.5.
TEST_F(PhysicsQueryTest, RaycastSkipsMaskedLayersAndHitsTriggers) {
    // Along +z: a trigger on TestWater at 2, a solid on TestEnemy at 5, a solid on Default at 8.
    BoxCollider* water = Box("water", {0, 0, 2}, 11, true);
    BoxCollider* enemy = Box("enemy", {0, 0, 5}, 10);
    BoxCollider* wall = Box("wall", {0, 0, 8}, 0);
    struct Row {
        uint32_t mask;
        Collider* expected;
        float distance;
    };
    // A null collider stands for a miss, and the distance of such a row is not read.
    const Row rows[] = {
        {Layers::ALL, water, 1.5f},
        {Layers::MaskOf(10) | Layers::MaskOf(0), enemy, 4.5f},
        {Layers::MaskOf(0), wall, 7.5f},
        {Layers::MaskOf(11), water, 1.5f},
        {Layers::MaskOf(5), nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mask " << std::hex << row.mask);
        RaycastHit hit;
        // The direction has length 2, yet distances must come out in world units: the water is at
        // 1.5, not at 0.75 as it would be if measured in direction lengths.
        const bool any = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 35, hit, row.mask);
        ASSERT_EQ(any, row.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider, row.expected);
        EXPECT_NEAR(hit.distance, row.distance, 1e-3f);
        // The ray leaves the origin along +z, so the z of the hit point equals the distance, and
        // the face it meets looks back along -z.
        EXPECT_NEAR(hit.point.z, row.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    }
    // The nearest face is at 1.5, a tenth beyond this reach.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1.4f)) << "out of reach";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 35)) << "no direction";
    // The origin is the middle of the enemy box, which spans 4.5 to 5.5. A collider that already
    // contains the start is not reported, not even where the ray leaves it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, 2, Layers::MaskOf(10))) << "starting inside";
}

TEST_F(PhysicsQueryTest, LayerChangedDuringTheFrameCountsAtOnce) {
    BoxCollider* box = Box("lever", {0, 0, 3}, 10);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::MaskOf(10)));
    // No step runs between this write and the queries, so a layer that the physics world refreshed
    // once per step would fail here.
    box->gameObject().layer = 0;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::MaskOf(10)));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 1, Layers::MaskOf(10)).empty());
}

// A collider without a body of its own belongs to the nearest body above it, while the hit still
// names the collider that was struck. The hand sits at (1.5, 5, 4), beside the capsule, so a ray
// at x = 1.5 meets the hand and one at x = 0 meets the root.
TEST_F(PhysicsQueryTest, HitOnAChildColliderReportsTheAncestorsBody) {
    GameObject* root = Object("enemy", {0, 5, 4});
    Add<CapsuleCollider>(root);
    auto* body = Add<Rigidbody>(root);
    body->SetKinematic(true);
    GameObject* hand = Object("hand", {}, root);
    // Object sets a world position, which would leave the hand at the world origin; the local
    // position puts it beside its parent.
    hand->transform().SetLocalPosition({1.5f, 0, 0});
    auto* handBox = Add<BoxCollider>(hand);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, handBox);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_EQ(handBox->attachedRigidbody(), body);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, root->GetComponent<CapsuleCollider>());

    // The child follows its parent's moves, seen by queries from the next step on (or at
    // once when asked to).
    root->transform().SetPosition({0, 5, 8});
    // Still the old pose: the hand's face is at 4 - 0.5 = 3.5 although the root is already at z =
    // 8.
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Pushes the moved transforms into the physics world without advancing time, so the face is
    // now found at 8 - 0.5 = 7.5.
    World().SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    root->transform().SetPosition({0, 5, 12});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

// Both colliders share one object and one body, so the body alone cannot tell them apart; the
// query has to carry the struck shape back to its own component.
TEST_F(PhysicsQueryTest, RaycastNamesThePartOfABodyMadeOfSeveralColliders) {
    GameObject* o = Object("pair", {0, 0, 5});
    auto* left = Add<SphereCollider>(o);
    left->SetCenter({-2, 0, 0});
    auto* right = Add<BoxCollider>(o);
    right->SetCenter({2, 0, 0});
    Add<Rigidbody>(o)->SetKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, left);
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, right);
}

// One RayMemory is kept through the whole test, so each cast starts with whatever the one before
// left in it. The grounds span x from -11 to -1 and from 1 to 11 with their tops at y = 0, and the
// deck's tops are at -1.5, within reach of a ray that starts at 0.5 and goes down 5.
TEST_F(PhysicsQueryTest, ARayWithAMemoryAnswersAsTheWholeWorldWhateverItRemembers) {
    // Two grounds with a gap, a deck made of two boxes on a body, a wall on another layer.
    BoxCollider* west = Box("west", {-6, -0.5f, 0}, 10);
    west->SetSize({10, 1, 4});
    BoxCollider* east = Box("east", {6, -0.5f, 0}, 10);
    east->SetSize({10, 1, 4});
    GameObject* deck = Object("deck", {0, -2, 8});
    deck->layer = 10;
    auto* near = Add<BoxCollider>(deck);
    near->SetCenter({-2, 0, 0});
    auto* far = Add<BoxCollider>(deck);
    far->SetCenter({2, 0, 0});
    Add<Rigidbody>(deck)->SetKinematic(true);
    Box("wall", {0, 1, 0}, 11)->SetSize({1, 1, 40});
    Steps(1);

    RayMemory memory;
    int checked = 0;
    // The plain cast is the reference, and the cast with the memory may also update it, so the
    // order of the calls to this helper is part of the test.
    const auto same = [&](const Vector3& from, uint32_t mask, const char* what) {
        const bool plain = Physics::Raycast(from, Vector3::Down(), 5, mask);
        EXPECT_EQ(Physics::Raycast(from, Vector3::Down(), 5, mask, memory), plain) << what << " at " << from.x << ", " << from.z;
        ++checked;
    };
    // The wall's layer is not in this mask, so the walk passes its x range without meeting it.
    const uint32_t ground = Layers::MaskOf(10);
    // Walking across both grounds, the gap and the edges, then over both halves of the deck.
    for (float z : {1.9f, 2.0f, 2.01f})
        for (float x = -13; x <= 13; x += 0.25f) same({x, 0.5f, z}, ground, "walk");
    for (float x = -4; x <= 4; x += 0.25f) same({x, 0.5f, 8}, ground, "deck");
    // Remembering a collider the ray no longer meets, or one that is now left out.
    same({-6, 0.5f, 0}, ground, "west");
    ASSERT_EQ(memory.lastHit.Get(), west);
    same({6, 0.5f, 0}, ground, "moved to east");
    EXPECT_EQ(memory.lastHit.Get(), east);
    same({6, 0.5f, 0}, Layers::MaskOf(11), "east left out by the mask");
    same({0, 2, 0}, Layers::MaskOf(11) | ground, "a wall in front");
    // The casts above may have changed the memory, so it is set by hand to be sure the remembered
    // collider is the one about to change.
    memory.lastHit = east;
    east->gameObject().layer = 0;
    same({6, 0.5f, 0}, ground, "east's layer changed");
    east->gameObject().layer = 10;
    east->SetEnabled(false);
    same({6, 0.5f, 0}, ground, "east disabled");
    east->SetEnabled(true);
    same({6, 0.5f, 0}, ground, "east enabled again");
    east->transform().SetPosition({6, -20, 0});
    Steps(1);
    same({6, 0.5f, 0}, ground, "east moved away");
    east->transform().SetPosition({6.01f, -0.5f, 0});  // back, its broadphase box now looser
    Steps(1);
    // The moved box starts at x = 1.01, so the sample at x = 1 lies 0.01 outside it and must miss,
    // even where a loose broadphase box would still take it in. z = 2 runs along the side edge.
    for (float x = -0.5f; x <= 11.5f; x += 0.125f) same({x, 0.5f, 2}, ground, "east moved back");
    // The remembered half is on the same body as the half under the ray, so a match by body alone
    // would not be enough.
    memory.lastHit = far;
    same({-2, 0.5f, 8}, ground, "the other half of the deck");
    // The deck's tops drop to -8.5, below the ray's end at -4.5, so both casts should miss.
    deck->transform().SetPosition({0, -9, 8});
    Steps(1);
    same({-2, 0.5f, 8}, ground, "the deck went down");
    memory.lastHit = west;
    // Destruction waits for the end of the frame: the first query meets a collider that is marked
    // but still present, the second a memory whose collider is gone.
    scene.Destroy(&west->gameObject());
    same({-6, 0.5f, 0}, ground, "west being destroyed");
    Steps(1);
    same({-6, 0.5f, 0}, ground, "west gone");
    EXPECT_GT(checked, 100);
}

// Two parts of one body count as two results, and no collider may come back twice. The farthest
// expected part is b: its centre is 1.5 up and its radius 0.5, so it begins at 1.0, inside the
// radius of 1.2.
TEST_F(PhysicsQueryTest, OverlapSphereFindsTriggersOncePerColliderOnLayersAsked) {
    BoxCollider* water = Box("water", {1, 0, 0}, 11, true);
    BoxCollider* enemy = Box("enemy", {-1, 0, 0}, 10);
    Box("far", {10, 0, 0}, 10);
    GameObject* two = Object("two", {0, 1, 0});
    two->layer = 10;
    auto* a = Add<SphereCollider>(two);
    auto* b = Add<SphereCollider>(two);
    b->SetCenter({0, 0.5f, 0});
    Add<Rigidbody>(two)->SetKinematic(true);

    auto all = Physics::OverlapSphere({0, 0, 0}, 1.2f);
    // The order of the results is not part of the contract, so both lists are sorted by address; a
    // duplicate would still show as a difference in length.
    std::sort(all.begin(), all.end());
    std::vector<Collider*> expected = {water, enemy, a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);

    auto enemies = Physics::OverlapSphere({0, 0, 0}, 1.2f, Layers::MaskOf(10));
    // The enemy and both spheres of the body, with the water left out by the mask.
    EXPECT_EQ(enemies.size(), 3u);
    EXPECT_EQ(std::count(enemies.begin(), enemies.end(), water), 0);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.2f, Layers::MaskOf(3)).empty());
}

TEST_F(PhysicsQueryTest, ARemembersRayAnswersAsTheWholeWorldOverTurnedAndScaledBoxes) {
    // Boxes of every size and slant, rays from all around them, many grazing an edge or a
    // face or ending just short of one: remembering the box never changes the answer.
    std::mt19937 random(7);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    int checked = 0, through = 0;
    for (int b = 0; b < 200; ++b) {
        BoxCollider* box = Box("box" + std::to_string(b), {uniform(-50, 50), uniform(-5, 5), uniform(-50, 50) + 200}, 10);
        box->SetSize({uniform(0.05f, 30), uniform(0.05f, 3), uniform(0.05f, 30)});
        box->transform().SetEulerAngles({uniform(-30, 30), uniform(0, 360), uniform(-30, 30)});
        box->transform().SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
        // The size, turn and scale were set after the collider was added, so a step brings them
        // into the physics world before the rays.
        Steps(1);
        const Vector3 centre = box->transform().position();
        // These are the world bounds, which for a slanted box are larger than the box itself.
        // Offsets of up to 0.6 of that size pass the bounds' faces at 0.5, so some targets lie
        // outside.
        const Vector3 size = box->bounds().size();
        for (int r = 0; r < 300; ++r) {
            // Aimed at a point near the box's surface, from a few metres away.
            const Vector3 target = centre + Vector3(uniform(-0.6f, 0.6f) * size.x, uniform(-0.6f, 0.6f) * size.y,
                                                    uniform(-0.6f, 0.6f) * size.z);
            const Vector3 from = target + Vector3(uniform(-3, 3), uniform(0.5f, 4), uniform(-3, 3));
            const Vector3 direction = target - from;
            // A factor of 0.8 ends the ray before its target and 2.0 carries it as far again
            // beyond, so both the near and the far end of the range are tried.
            const float length = direction.Magnitude() * uniform(0.8f, 2.0f);
            const bool plain = Physics::Raycast(from, direction, length, Layers::MaskOf(10));
            // A fresh memory primed with the box makes each ray start from the remembered collider
            // instead of from the result of the ray before.
            RayMemory memory;
            memory.lastHit = box;
            ASSERT_EQ(Physics::Raycast(from, direction, length, Layers::MaskOf(10), memory), plain)
                << "box " << b << " ray " << r;
            ++checked;
            through += plain;
        }
        // Removed at once rather than at the end of a frame, so the next pass has just its own box
        // in the world.
        scene.DestroyImmediate(&box->gameObject());
    }
    // Equal answers would prove little if nearly all rays hit or nearly all missed. Of 60000 rays,
    // more than 7500 and fewer than 52500 must hit.
    EXPECT_GT(through, checked / 8) << "enough rays go through";
    EXPECT_LT(through, checked * 7 / 8) << "enough rays miss";
}

TEST_F(PhysicsQueryTest, OverlapSphereSeesEveryChangeOfWhatItMayFind) {
    // A query that finds nothing on its layers is answered from the few objects on them; each
    // way those can change must show at once.
    const uint32_t crates = Layers::MaskOf(10);
    const auto found = [&](const Vector3& at) { return Physics::OverlapSphere(at, 1, crates).size(); };
    BoxCollider* box = Box("box", {0, 0, 0}, 0);
    EXPECT_EQ(found({0, 0, 0}), 0u) << "on another layer";
    box->gameObject().layer = 10;
    EXPECT_EQ(found({0, 0, 0}), 1u) << "moved onto the layer";
    EXPECT_EQ(found({5, 0, 0}), 0u) << "out of reach";
    box->transform().SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(found({5, 0, 0}), 1u) << "moved into reach";
    EXPECT_EQ(found({0, 0, 0}), 0u);
    box->SetEnabled(false);
    EXPECT_EQ(found({5, 0, 0}), 0u) << "disabled";
    // Found without a step, since a new collider is known to queries as soon as it is added.
    BoxCollider* second = Box("second", {0, 0, 0}, 10);
    EXPECT_EQ(found({0, 0, 0}), 1u) << "a new one";
    second->gameObject().layer = 0;
    EXPECT_EQ(found({0, 0, 0}), 0u) << "moved off the layer";
    // A body's layer counts for all its parts.
    GameObject* cart = Object("cart", {0, 0, 10});
    Add<BoxCollider>(cart);
    Add<Rigidbody>(cart)->SetKinematic(true);
    EXPECT_EQ(found({0, 0, 10}), 0u);
    cart->layer = 10;
    EXPECT_EQ(found({0, 0, 10}), 1u) << "a body moved onto the layer";
    // Many on the layer: every one is still found.
    for (int i = 0; i < 40; ++i) Box("crate" + std::to_string(i), {20.0f + 3 * i, 0, 0}, 10);
    // The last crate is at 137 and its neighbour's face at 134.5, so a sphere of radius 1 touches
    // one crate.
    EXPECT_EQ(found({20 + 3 * 39, 0, 0}), 1u);
    EXPECT_EQ(found({0, 0, 10}), 1u);
    EXPECT_EQ(found({0, 0, -10}), 0u);
}

TEST_F(PhysicsQueryTest, OverlapSphereNonAllocStopsAtCapacity) {
    // The boxes sit at x from 0 to 1.3, all within the radius of 2, so 14 candidates compete for
    // 10 places.
    for (int i = 0; i < 14; ++i) Box("crate" + std::to_string(i), {0.1f * i, 0, 0}, 0);
    Collider* buffer[10] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buffer, 10), 10);
    for (Collider* c : buffer) EXPECT_NE(c, nullptr);
    // No room and no buffer both give 0 rather than a count of what would have been found.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buffer, 0), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, nullptr, 10), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({50, 0, 0}, 2, buffer, 10), 0);
}

TEST_F(PhysicsQueryTest, DisabledOrInactiveCollidersAreNotFound) {
    BoxCollider* box = Box("box", {0, 0, 3}, 0);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    box->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    // Active again before it is destroyed, so the final miss comes from the destruction and not
    // from the inactive state.
    box->gameObject().SetActive(true);
    scene.Destroy(&box->gameObject());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10)) << "still found until the end of the frame";
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
}

TEST_F(PhysicsQueryTest, MeshColliderIsHitAndBadIndicesAreLeftOut) {
    GameObject* o = Object("ground", {0, 0, 0});
    auto* mesh = Add<MeshCollider>(o);
    mesh->MakePlane(10, 10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);

    LogCapture log;
    // Seven indices over three vertices: (0, 1, 2) is good, (0, 1, 7) points past the last vertex,
    // and the lone 5 makes no triangle and is not counted among the two.
    mesh->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2, 0, 1, 7, 5});
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_TRUE(log.Contains("1 of 2 triangles kept"));
    // The kept triangle covers the half of the square where z is at least x, which includes (-0.5,
    // 0.5); (3, 3) is outside it.
    EXPECT_TRUE(Physics::Raycast({-0.5f, 1, 0.5f}, {0, -1, 0}, 2));
    EXPECT_FALSE(Physics::Raycast({3, 1, 3}, {0, -1, 0}, 2));
}

TEST_F(PhysicsQueryTest, ClosestPointAndBoundsFollowShapeAndTransform) {
    GameObject* o = Object("shapes", {10, 0, 0});
    o->transform().SetLocalScale({2, 2, 2});
    o->transform().SetEulerAngles({0, 90, 0});
    auto* box = Add<BoxCollider>(o);  // world: 2 x 2 x 2 around (10, 0, 0)
    auto* sphere = Add<SphereCollider>(o);
    sphere->SetCenter({0, 2, 0});  // world centre (10, 4, 0), radius 1
    auto* capsule = Add<CapsuleCollider>(o);
    capsule->SetDirection(CapsuleCollider::Z_AXIS);  // local z turns to world x
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2);  // world: radius 0.5, tip to tip 4

    struct Row {
        Collider* collider;
        Vector3 query;
        Vector3 expected;
    };
    // The capsule reaches from x = 8 to 12, so (20, 0, 0) lands on its tip at 12. Its straight
    // part runs from 8.5 to 11.5, so from (11, 3, 0) the nearest point is straight below on the
    // side, at y = 0.5. A point inside the box comes back unchanged.
    const Row rows[] = {
        {box, {14, 0, 0}, {11, 0, 0}},
        {box, {10.5f, 0.2f, 0}, {10.5f, 0.2f, 0}},  // inside
        {box, {13, 3, 0}, {11, 1, 0}},
        {sphere, {10, 10, 0}, {10, 5, 0}},
        {capsule, {20, 0, 0}, {12, 0, 0}},
        {capsule, {11, 3, 0}, {11, 0.5f, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.collider->Type().name << " at " << r.query.x << "," << r.query.y);
        EXPECT_TRUE(Vector3::Approximately(r.collider->ClosestPoint(r.query), r.expected, 1e-4f));
    }
    const Bounds b = box->bounds();
    EXPECT_TRUE(Vector3::Approximately(b.center, {10, 0, 0}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(b.extents, {1, 1, 1}, 1e-4f));
    const Bounds c = capsule->bounds();
    // Extents are half sizes: 4 / 2 along the turned axis and the radius of 0.5 across it.
    EXPECT_TRUE(Vector3::Approximately(c.extents, {2, 0.5f, 0.5f}, 1e-4f));
}

}  // namespace
}  // namespace mn
