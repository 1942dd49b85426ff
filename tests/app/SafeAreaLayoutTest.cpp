// Every button the game and the services show, on every gamepad, lies where a finger can press
// it: inside the part of the screen that a notch, rounded corners and a home bar leave free.
#include "tests/support/GameFixture.h"

#include "app/ServiceOverlays.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace mn {
namespace {

class SafeAreaLayoutTest : public test::GameFixture {};

TEST_F(SafeAreaLayoutTest, EveryButtonOfEveryScreenAndGamepadIsInsideTheSafeArea) {
    const struct {
        const char* name;
        float width, height;
        ScreenInsets insets;
    } screens[] = {
        {"phone with a 90 pixel notch", 1080, 2340, {90, 0, 0, 0}},
        {"phone with a notch and a home bar", 1170, 2532, {141, 0, 102, 0}},
        {"4:3 tablet", 1536, 2048, {0, 0, 0, 0}},
        {"4:3 tablet with rounded corners", 1536, 2048, {40, 40, 40, 40}},
        {"small phone", 540, 1170, {0, 0, 0, 0}},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        TearDown();
        SetUp();
        UISystem& ui = scene->Service<UISystem>();
        ui.SetScreenSize(screen.width, screen.height);
        ui.SetSafeArea(screen.insets);
        Start();
        ServiceOverlays::Create(*scene);
        // Every gamepad, not only the one the stored level gives.
        for (const char* rig : {"Rigs/Gamepad1", "Rigs/Gamepad2", "Rigs/Gamepad3", "Rigs/PowerPad1", "Rigs/PowerPad2",
                                "Rigs/PowerPad3", "Rigs/PowerPad4"}) {
            auto proto = Resources::LoadTemplate(rig);
            ASSERT_TRUE(proto) << proto.ErrorMessage();
            scene->Instantiate(*proto.Value());
        }
        Frame();

        const Rect safe = ui.SafeRect();
        int checked = 0;
        for (Button* b : scene->FindComponents<Button>(true)) {
            const Rect r = ScreenRectOf(b->gameObject());
            ++checked;
            EXPECT_TRUE(r.xMin() >= safe.xMin() - 0.01f && r.xMax() <= safe.xMax() + 0.01f &&
                        r.yMin() >= safe.yMin() - 0.01f && r.yMax() <= safe.yMax() + 0.01f)
                << b->gameObject().PathFrom() << " at " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
        }
        EXPECT_GT(checked, 60) << "the menus', the services' and seven gamepads' buttons";
    }
}

}  // namespace
}  // namespace mn
