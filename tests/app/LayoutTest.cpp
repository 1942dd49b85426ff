// Every screen of the game with every gamepad, at a phone's size, a wider phone's and a
// tablet's: the buttons a finger can reach keep a margin from the edges and never overlap,
// and the tutorial hints cover neither a button nor the enemies in front of the player.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/ServiceOverlays.h"
#include "core/GamePause.h"
#include "platform/render/Camera.h"
#include "player/RigParts.h"
#include "services/QLManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LayoutCheck.h"

namespace mn {
namespace {

/// A screen, and the margins of it that the system covers (a notch, a home bar).
struct ScreenSize {
    int width, height;
    ScreenInsets unsafe{};
};
void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
    if (!s.unsafe.empty()) *os << " less " << s.unsafe.top << "," << s.unsafe.right << "," << s.unsafe.bottom << "," << s.unsafe.left;
}

/// A gamepad: the gamepad level it comes with, or a special one (1-4) picked on the home screen.
struct Rig {
    const char* name;
    int gamepadLevel;
    int special;
};
constexpr Rig RIGS[] = {{"Gamepad1", 1, 0}, {"Gamepad2", 2, 0}, {"Gamepad3", 3, 0}, {"Special1", 1, 1},
                        {"Special2", 1, 2}, {"Special3", 1, 3}, {"Special4", 1, 4}};

class LayoutTest : public test::GameFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void TearDown() override {
        GamePause::Resume();
        GameFixture::TearDown();
    }

    /// A fresh game at `level` with rig `rig` on the home screen, at the size under test.
    void Open(const Rig& rig, int level) {
        TearDown();
        SetUp();
        const ScreenSize s = GetParam();
        scene->Service<InputSystem>().SetScreenSize(float(s.width), float(s.height));
        scene->Service<InputSystem>().ui().SetSafeArea(s.unsafe);
        SettingsStore::Current().SetInt("LEVEL1", level);
        SettingsStore::Current().SetInt("GAMEPADLEVEL1", rig.gamepadLevel);
        Start();
        ServiceOverlays::Create(*scene);
        Frame();
        if (rig.special == 1) player()->ChangeCharacterSpecial1();
        if (rig.special == 2) player()->ChangeCharacterSpecial2();
        if (rig.special == 3) player()->ChangeCharacterSpecial3();
        if (rig.special == 4) player()->ChangeCharacterSpecial4();
        Frame();
    }

    /// The margin every button keeps from the screen's edges: 2% of the shorter side, and the
    /// parts the system covers.
    static test::Insets Margin() {
        const ScreenSize s = GetParam();
        return test::Insets::All(0.02f * float(std::min(s.width, s.height))) +
               test::Insets{s.unsafe.left, s.unsafe.right, s.unsafe.top, s.unsafe.bottom};
    }

    /// Checks what a finger can reach now; `what` names the screen in the failure.
    void Check(const std::string& what, test::Insets insets = {}) {
        const UISystem& ui = scene->Service<InputSystem>().ui();
        const std::vector<test::Widget> widgets = test::ReachableButtons(ui);
        EXPECT_FALSE(widgets.empty()) << what << ": no button to press";
        const auto problems =
            test::LayoutProblems(widgets, ui.screenWidth(), ui.screenHeight(), Margin() + insets);
        std::ostringstream text;
        for (const std::string& p : problems) text << "\n  " << p;
        EXPECT_TRUE(problems.empty()) << what << ":" << text.str();
    }
};

TEST_P(LayoutTest, EveryScreenWithEveryGamepadKeepsItsButtonsApartAndOnTheScreen) {
    for (const Rig& rig : RIGS) {
        SCOPED_TRACE(rig.name);
        // Level 1 offers no bonus: the home screen shows PLAY and the gamepad panel.
        Open(rig, 1);
        Check(std::string("home with ") + rig.name);
        Click("Main/Canvas/MenuHome/Play");
        Seconds(1.5f);
        ASSERT_EQ(game().state(), Game::States::Playing);
        Check(std::string("play with ") + rig.name);
        GamePause::Pause(GamePause::Cause::Player);
        Frame();
        Check(std::string("pause with ") + rig.name);
        GamePause::Resume();

        // From level 2 on, the bonus offer stands in for PLAY until it is taken or declined.
        Open(rig, 2);
        Check(std::string("home with the bonus offer and ") + rig.name);
    }
}

TEST_P(LayoutTest, TheSettingsPanelAndTheEndScreensKeepTheirButtonsApartAndOnTheScreen) {
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"settings panel", [&] { QLManager::instance->settingManager.Show(); }},
        {"lose screen", [&] { game().Lose(); }},
        {"screen after a win", [&] { game().Win(); }},
    };
    for (const auto& [name, show] : screens) {
        Open(RIGS[0], 1);
        Click("Main/Canvas/MenuHome/Play");
        Seconds(0.5f);
        show();
        Seconds(3);  // the end screens bring their buttons in after their animation
        Check(name);
    }
    // Winning level 2 leaves a gamepad to earn: the unlock screen, once its progress is shown.
    Open(RIGS[0], 2);
    QLManager::instance->settingManager.Hide();
    game().SetState(Game::States::Playing);
    Frame();
    game().Win();
    Seconds(3);
    Check("unlock screen");
}

TEST_P(LayoutTest, TutorialHintsCoverNeitherAButtonNorTheEnemiesInFront) {
    for (const Rig& rig : RIGS) {
        SCOPED_TRACE(rig.name);
        Open(rig, 1);
        Click("Main/Canvas/MenuHome/Play");
        Seconds(1.5f);
        Character* character = player()->character();
        ASSERT_NE(character, nullptr);
        const std::vector<test::Widget> buttons = test::ReachableButtons(scene->Service<InputSystem>().ui());
        const Camera* camera = character->gameObject().GetComponentInChildren<Camera>();
        ASSERT_NE(camera, nullptr);
        const ScreenSize s = GetParam();
        for (CTA* hint : character->gameObject().GetComponentsInChildren<CTA>(true)) {
            const Transform* label = hint->transform().childCount() > 0 ? hint->transform().GetChild(0) : nullptr;
            ASSERT_NE(label, nullptr);
            const Rect r = ScreenRectOf(label->gameObject());
            for (const test::Widget& b : buttons)
                EXPECT_TRUE(test::LayoutProblems({{"hint", r}, b}, float(s.width), float(s.height), {}).empty())
                    << hint->gameObject().name << " hint covers " << b.path;
            for (const auto& e : map()->currentStep()->enemies) {
                if (!e.Alive()) continue;
                // The enemy from its feet to its head.
                for (float up : {0.1f, 0.9f, 1.7f}) {
                    const Vector3 p = camera->WorldToScreenPoint(e->transform().position() + Vector3(0, up, 0),
                                                                 float(s.width), float(s.height));
                    EXPECT_FALSE(p.z > 0 && r.Contains({p.x, p.y}))
                        << hint->gameObject().name << " hint covers " << e->gameObject().name;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(ScreenSize{540, 1170}, ScreenSize{1080, 1920}, ScreenSize{1536, 2048},
                                           ScreenSize{1080, 2340, {90, 0, 0, 0}},
                                           ScreenSize{1170, 2532, {141, 0, 102, 0}}),
                         [](const auto& info) {
                             const ScreenSize& s = info.param;
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (s.unsafe.empty() ? "" : "Notched");
                         });

}  // namespace
}  // namespace mn
