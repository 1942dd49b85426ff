/*
 * Checks how local and world placement follow from each other through parents, and how siblings
 * are ordered. The tests place a few objects, change a parent or its placement, and compare
 * positions with values worked out by hand. Vectors that went through rotations are compared
 * within a small tolerance, since they are not exact.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace mn {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    Scene scene;
};

TEST_F(TransformTest, ChildPlacementFollowsParent) {
    Transform& parent = scene.CreateObject("parent")->transform();
    Transform& child = scene.CreateObject("child", &parent.gameObject())->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    // Scaled by 2 the offset is (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent's
    // position makes it (12, 0, 0).
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+z) toward +x; scale 2 doubles the offset.
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    // The same steps backwards: minus (10, 0, 0), turned back, halved.
    ExpectNear(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Moving the parent again moves the cached child.
    parent.SetPosition({0, 5, 0});
    ExpectNear(child.position(), {2, 5, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    Transform& a = scene.CreateObject("a")->transform();
    Transform& b = scene.CreateObject("b")->transform();
    a.SetPosition({5, 0, 0});
    b.SetPosition({1, 1, 1});

    // With true the world position is kept, so the local one becomes (1, 1, 1) - (5, 0, 0) = (-4,
    // 1, 1).
    b.SetParent(&a, true);
    ExpectNear(b.position(), {1, 1, 1});
    ExpectNear(b.localPosition(), {-4, 1, 1});

    // With false the local numbers are kept and become the world position. An object that loses
    // its parent goes to the end of the roots.
    b.SetParent(nullptr, false);
    ExpectNear(b.position(), {-4, 1, 1});
    EXPECT_EQ(scene.roots().back().get(), &b.gameObject());
}

TEST_F(TransformTest, LocalEulerAnglesReadBackWithinZeroTo360) {
    Transform& t = scene.CreateObject("t")->transform();
    t.SetLocalEulerAngles({-30, -90, 0});
    const Vector3 e = t.localEulerAngles();
    // Angles are read back modulo 360: -30 becomes 330 and -90 becomes 270.
    EXPECT_NEAR(e.x, 330, 1e-2f);
    EXPECT_NEAR(e.y, 270, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-2f);
    // A positive pitch looks down.
    t.SetLocalEulerAngles({30, 0, 0});
    EXPECT_LT(t.forward().y, 0);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    GameObject* p = scene.CreateObject("p");
    for (const char* n : {"x", "y", "z"}) scene.CreateObject(n, p);
    // Moving z from the last place to the first shifts the others back by one: z, x, y.
    p->transform().GetChild(2)->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0)->name, "z");
    EXPECT_EQ(p->GetChild(1)->name, "x");
    EXPECT_EQ(p->transform().GetChild(2)->gameObject().name, "y");
}

}  // namespace
}  // namespace mn
