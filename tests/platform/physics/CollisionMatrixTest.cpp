// The layer collision matrix and its JSON form.
#include <gtest/gtest.h>

#include "platform/physics/CollisionMatrix.h"

namespace mn {
namespace {

class PhysicsCollisionMatrixTest : public ::testing::Test {
protected:
    // Layer names are set through static calls, not on a matrix, so they must be in place before
    // any test parses JSON that uses them.
    void SetUp() override {
        Layers::SetName(20, "MatrixEnemy");
        Layers::SetName(21, "MatrixRagdoll");
    }
};

TEST_F(PhysicsCollisionMatrixTest, PairsAreSymmetricAndDefaultToColliding) {
    CollisionMatrix m;
    EXPECT_TRUE(m.Get(3, 7));
    m.Set(7, 3, false);
    EXPECT_FALSE(m.Get(3, 7));
    EXPECT_FALSE(m.Get(7, 3));
    EXPECT_TRUE(m.Get(3, 3));
    // The pair was set as (7, 3), yet layer 3's mask loses bit 7: both rows are kept in step.
    EXPECT_EQ(m.MaskOf(3), Layers::ALL & ~Layers::MaskOf(7));
    // A layer paired with itself is an ordinary entry and can be switched off alone.
    m.Set(3, 3, false);
    EXPECT_FALSE(m.Get(3, 3));
    m.Set(7, 3, true);
    EXPECT_TRUE(m.Get(3, 7));
    m.Set(-1, 40, false);  // out of range: nothing
    EXPECT_EQ(m.MaskOf(40), 0u);
}

TEST_F(PhysicsCollisionMatrixTest, ReadsIgnoredPairsByNameOrNumber) {
    auto m = CollisionMatrix::FromJson(nlohmann::json::parse(R"({"ignore": [["MatrixEnemy", "MatrixRagdoll"], [4, 4]]})"));
    ASSERT_TRUE(m.Ok()) << m.ErrorMessage();
    // Listed as 20 then 21 and read the other way round.
    EXPECT_FALSE(m->Get(21, 20));
    EXPECT_FALSE(m->Get(4, 4));
    EXPECT_TRUE(m->Get(20, 20));
    // The "ignore" key is optional; without it the matrix loads with no pairs to ignore.
    EXPECT_TRUE(CollisionMatrix::FromJson(nlohmann::json::object()).Ok());
}

TEST_F(PhysicsCollisionMatrixTest, BadDataNamesWhereItIsWrong) {
    struct Row {
        const char* json;
        const char* message;
    };
    // The path in each message counts from zero: /ignore/1/1 is the second entry of the second
    // pair. Layer 32 is the first number out of range.
    const Row rows[] = {
        {R"([1, 2])", "levels.json: expected an object"},
        {R"({"ignore": 3})", "levels.json: /ignore: expected an array"},
        {R"({"ignore": [["MatrixEnemy"]]})", "levels.json: /ignore/0: expected a pair"},
        {R"({"ignore": [["MatrixEnemy", "Nowhere"]]})", "levels.json: /ignore/0/1: unknown layer 'Nowhere'"},
        {R"({"ignore": [[0, 1], [2, 32]]})", "levels.json: /ignore/1/1: layer number 32 out of range"},
        {R"({"ignore": [[true, 1]]})", "levels.json: /ignore/0/0: expected a layer name or number"},
        {R"({"ignores": []})", "levels.json: /ignores: unknown key"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        // The second argument is the name that messages put in front of the path.
        auto m = CollisionMatrix::FromJson(nlohmann::json::parse(r.json), "levels.json");
        ASSERT_FALSE(m.Ok());
        EXPECT_NE(m.ErrorMessage().find(r.message), std::string::npos) << m.ErrorMessage();
    }
}

}  // namespace
}  // namespace mn
