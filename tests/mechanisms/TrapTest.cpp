// Two-door traps that swing open and bounce shut.
#include "mechanisms/Trap.h"

#include "tests/mechanisms/MechanismsTestSupport.h"

namespace mn {
namespace {

class MechanismsTrapTest : public test::MechanismsFixture {
protected:
    // The door pointers are assigned before Frame(), so the trap's first frame already runs with
    // both doors in place.
    void SetUp() override {
        MechanismsFixture::SetUp();
        GameObject* o = Object("Trap");
        right = &Object("Right", {1, 0, 0}, o)->transform();
        left = &Object("Left", {-1, 0, 0}, o)->transform();
        trap = o->AddComponent<Trap>();
        trap->_rDoor = right;
        trap->_lDoor = left;
        Frame();
    }
    // Folds the 0 to 360 Euler angle into a signed roll, so the left door's 270 reads as -90 and
    // an angle just under 360 reads as nearly 0.
    static float Roll(const Transform* t) {
        const float z = t->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    Trap* trap = nullptr;
    Transform* right = nullptr;
    Transform* left = nullptr;
};

TEST_F(MechanismsTrapTest, OpensAndClosesInHalfASecondWithABounce) {
    EXPECT_TRUE(trap->isClose);
    trap->Open();
    EXPECT_FALSE(trap->isClose);
    Seconds(Trap::SWING_TIME - 0.15f);
    EXPECT_GT(Roll(right), 45) << "out-bounce is most of the way early";
    // Together the two waits end 0.05 s past SWING_TIME, so the doors are checked at rest and not
    // in mid-bounce.
    Seconds(0.2f);
    EXPECT_NEAR(Roll(right), 90, 1e-3f);
    EXPECT_NEAR(Roll(left), -90, 1e-3f);
    EXPECT_NEAR(right->localEulerAngles().x, 0, 1e-3f) << "only the roll turns";

    trap->Close();
    EXPECT_TRUE(trap->isClose);
    Seconds(Trap::SWING_TIME + 0.05f);
    EXPECT_NEAR(Roll(right), 0, 1e-3f);
    EXPECT_NEAR(Roll(left), 0, 1e-3f);
}

TEST_F(MechanismsTrapTest, CloseRightAfterOpenTakesOver) {
    struct Row {
        const char* name;
        float gap;  // seconds between Open and Close
    };
    // The rows share one trap, so each relies on the one before having left both doors shut.
    for (const Row& r : {Row{"same frame", 0}, Row{"one frame later", DT}, Row{"mid-swing", 0.25f}}) {
        SCOPED_TRACE(r.name);
        trap->Open();
        if (r.gap > 0) Seconds(r.gap);
        trap->Close();
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            Frame();
            // Early frames are skipped because the doors may still be swinging shut. Keeping the
            // largest value catches a door that reopens briefly, and summing absolute rolls stops
            // opposite rolls from cancelling out.
            if (i >= 32) widest = std::max(widest, std::abs(Roll(right)) + std::abs(Roll(left)));
        }
        EXPECT_NEAR(Roll(right), 0, 1e-3f);
        EXPECT_NEAR(Roll(left), 0, 1e-3f);
        EXPECT_LT(widest, 1e-3f) << "no older open swing comes back after the close";
    }
}

}  // namespace
}  // namespace mn
