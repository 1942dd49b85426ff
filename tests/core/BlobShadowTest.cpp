// Shadows of the level's bodies: on the ground under them, fainter the higher they are, gone
// with them.
#include <gtest/gtest.h>

#include "core/BlobShadow.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/GameFixture.h"

namespace mn {
namespace {

class BlobShadowTest : public test::GameFixture {};

TEST_F(BlobShadowTest, AnEnemysShadowLiesOnTheGroundFadesAsItRisesAndGoesWithIt) {
    Start();
    Click("Main/Canvas/MenuHome/Play");
    Seconds(1 - DT);
    Enemy* enemy = nullptr;
    for (const auto& e : map()->currentStep()->enemies)
        if (e.Alive()) enemy = e.Get();
    ASSERT_NE(enemy, nullptr);
    BlobShadow* shadow = enemy->GetComponent<BlobShadow>();
    ASSERT_NE(shadow, nullptr);
    SpriteRenderer* disc = shadow->disc();
    ASSERT_NE(disc, nullptr);
    EXPECT_FALSE(disc->gameObject().activeInHierarchy()) << "nobody draws: no shadow is laid";

    // A renderer that draws: the shadow is laid in the render moment of each frame (this one
    // ends the first second of play).
    scene->Service<RenderWorld>().SetRenderer(std::make_shared<NullRenderer>());
    Frame();
    ASSERT_TRUE(disc->gameObject().activeInHierarchy());
    const Vector3 feet = enemy->transform().position();
    EXPECT_NEAR(disc->transform().position().y, feet.y, 0.1f) << "on the ground at the feet";
    EXPECT_NEAR(disc->transform().position().x, feet.x, 1e-3f);
    const float standing = disc->color.a;
    EXPECT_NEAR(standing, shadow->opacity, 0.05f);

    // Lifted three metres (held there): the shadow stays on the ground, smaller and fainter.
    enemy->StartControlled();
    const float size = disc->size;
    enemy->rb()->SetKinematic(true);
    enemy->transform().SetPosition(feet + Vector3(0, 3, 0));
    Frame();
    EXPECT_NEAR(disc->transform().position().y, feet.y, 0.1f);
    EXPECT_LT(disc->color.a, standing * 0.7f);
    EXPECT_LT(disc->size, size);

    // Out of reach of the ground: not drawn.
    enemy->transform().SetPosition(feet + Vector3(0, shadow->fadeHeight + 2, 0));
    Frame();
    EXPECT_FALSE(disc->gameObject().activeInHierarchy());

    const Ref<SpriteRenderer> kept(disc);
    scene->Destroy(&enemy->gameObject());
    Frame(2);
    EXPECT_FALSE(kept.Alive()) << "the shadow goes with its owner";
}

}  // namespace
}  // namespace mn
