// Objects held in the air until released, and brought back when reset.
#include "mechanisms/FallingObject.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "tests/mechanisms/MechanismsTestSupport.h"

namespace mn {
namespace {

class MechanismsFallingObjectTest : public test::MechanismsFixture {
protected:
    const Vector3 BASE{0, 4, 0};
    const Vector3 TILT{0, 30, 0};

    void SetUp() override {
        MechanismsFixture::SetUp();
        GameObject* o = Held("Dropper");
        block = Object("Block", BASE, o);
        block->transform().SetLocalEulerAngles(TILT);
        block->AddComponent<BoxCollider>();
        auto* rb = block->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        falling = o->AddComponent<FallingObject>();
        falling->objectToFall = block;
        o->SetActive(true);
        Frame();
    }
    float Height() const { return block->transform().localPosition().y; }

    GameObject* block = nullptr;
    FallingObject* falling = nullptr;
};

TEST_F(MechanismsFallingObjectTest, HoldsUntilActivatedThenFalls) {
    ASSERT_NE(falling->body(), nullptr);
    EXPECT_EQ(falling->basePosition(), BASE);
    EXPECT_NEAR(falling->baseRotation().y, 30, 1e-3f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Height(), 4) << "held while kinematic";
    falling->Activate();
    EXPECT_FALSE(falling->body()->isKinematic());
    Seconds(0.5f);
    EXPECT_LT(Height(), 3.0f) << "half a second of free fall is more than a metre";
}

TEST_F(MechanismsFallingObjectTest, DeactivationBringsItBackInOneSecond) {
    falling->Activate();
    Seconds(0.6f);
    block->transform().SetLocalEulerAngles({10, 80, 5});  // tumbled on the way down
    falling->Deactivate();
    EXPECT_TRUE(falling->body()->isKinematic());
    Seconds(FallingObject::RETURN_TIME - 0.2f);
    EXPECT_GT(Vector3::Distance(block->transform().localPosition(), BASE), 1e-3f) << "not back before a second";
    Seconds(0.3f);
    EXPECT_NEAR(Vector3::Distance(block->transform().localPosition(), BASE), 0, 1e-4f);
    EXPECT_LT(Quaternion::Angle(block->transform().localRotation(), Quaternion::Euler(TILT)), 0.01f);
    Seconds(0.5f);
    EXPECT_NEAR(Height(), 4, 1e-4f) << "held again";
}

// Released again while still on its way back, it must drop from where it is instead of being
// dragged on by the return for the rest of the second.
TEST_F(MechanismsFallingObjectTest, ActivationDuringTheReturnDropsAtOnce) {
    falling->Activate();
    Seconds(0.5f);
    falling->Deactivate();
    Seconds(0.3f);
    falling->Activate();
    EXPECT_FALSE(Tween::IsTweening(*block)) << "the return is over";
    const float released = Height();
    // Still pulled back up, it would be near its base by now; free, it has dropped.
    Seconds(0.6f);
    EXPECT_LT(Height(), released - 0.3f);
}

}  // namespace
}  // namespace mn
