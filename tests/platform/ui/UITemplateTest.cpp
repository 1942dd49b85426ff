/*
 * Checks that screens written as JSON templates become working widgets, and that faulty ones are
 * refused with a useful message. The fixture points Resources at a temporary directory, each test
 * writes its templates there, and LoadTemplate reads them back under the same name. The good
 * template is then instantiated into the scene, laid out for a small screen and clicked, so that
 * parsing, layout and event wiring are tested in one run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

/// Screens written as templates in a temporary resource root.
class UITemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        _old = Resources::Root();
        // The process id and the test's name keep test runs side by side out of each other's
        // files.
        root = fs::temp_directory_path() / ("mn-ui-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root.string());
        // Templates loaded earlier under another root could otherwise answer for a file of the
        // same name in this one.
        Resources::ClearTemplates();
    }
    void TearDown() override {
        Resources::ClearTemplates();
        Resources::SetRoot(_old);
        fs::remove_all(root);
    }
    // Takes the name as LoadTemplate does, without ".json", and makes the directories in between.
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a test loads it.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    fs::path root;
    Scene scene;

private:
    std::string _old;
};

TEST_F(UITemplateTest, UIScreenBuiltFromATemplateLaysOutAndWiresItsButton) {
    Write("UI/Menu", R"({
      "name": "Canvas",
      "components": [{"type": "Canvas", "sortOrder": 2, "scaleMode": "MatchWidth"}],
      "children": [
        {"name": "Bar", "components": [
          {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 300]},
          {"type": "Image", "sprite": "UI/Bar", "fillMethod": "Horizontal", "fillAmount": 5, "color": "#ff000080"}]},
        {"name": "Play", "components": [
          {"type": "UIRect", "anchoredPosition": [0, -400], "sizeDelta": [500, 200]},
          {"type": "Image"},
          {"type": "Button", "onClick": [
            {"target": "Bar", "type": "Image", "operation": "SetFillAmount", "argument": 0.25}]}],
         "children": [{"name": "Label", "components": [
           {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "PLAY", "fontSize": 80, "alignment": "Left"}]}]}
      ]
    })");
    auto menu = Resources::LoadTemplate("UI/Menu");
    ASSERT_TRUE(menu) << menu.ErrorMessage();
    UISystem& ui = scene.Service<UISystem>();
    ui.SetScreenSize(540, 1170);
    GameObject* canvas = scene.Instantiate(*menu.Value());

    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_EQ(c->sortOrder, 2);
    EXPECT_EQ(c->scaleMode, CanvasScaleMode::MatchWidth);
    auto* bar = canvas->FindChild("Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->sprite, "UI/Bar");
    EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "a template value out of range reads clamped";
    // The last two digits of "#ff000080" are the alpha: hexadecimal 80 is 128, so about 0.502.
    EXPECT_NEAR(bar->color.a, 128.f / 255, 1e-3);
    auto* label = canvas->FindChild("Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "PLAY");
    EXPECT_EQ(label->fontSize, 80);
    EXPECT_EQ(label->alignment, TextAlignment::Left);

    // The play button is centred 400 reference pixels below the middle of the screen.
    Button* play = ui.FindButton("Canvas/Play");
    ASSERT_NE(play, nullptr);
    const Vector2 centre = ScreenRectOf(play->gameObject()).center();
    EXPECT_NEAR(centre.x, 270, 1e-3);
    // MatchWidth scales by 540 / 1242, so 400 reference pixels are about 173.9 on screen and the
    // centre lies at about 411.1, below the middle at 585.
    EXPECT_NEAR(centre.y, 585 - 400 * 540.f / 1242, 1e-3);
    ASSERT_TRUE(ui.PointerDown(1, centre));
    ui.PointerUp(1, centre);
    // The fill was 1 before the press, so 0.25 can only come from the template's SetFillAmount
    // call reaching the bar.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f) << "the template-wired click ran";
}

TEST_F(UITemplateTest, UIBadWidgetFieldsNameTheFileAndPath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"components": [{"type": "Image", "fillMethod": "Diagonal"}]})", "/components/0/fillMethod"},
        {R"({"components": [{"type": "Image", "fillMethod": 7}]})", "/components/0/fillMethod"},
        {R"({"components": [{"type": "UIRect", "pivot": [0.5]}]})", "/components/0/pivot"},
        {R"({"components": [{"type": "Canvas", "scaleMode": true}]})", "/components/0/scaleMode"},
    };
    int n = 0;
    for (auto [text, path] : cases) {
        SCOPED_TRACE(text);
        // A new name for each row, so no row can be answered by a template loaded before it.
        const std::string name = "UI/Bad" + std::to_string(n++);
        Write(name, text);
        auto r = Resources::LoadTemplate(name);
        ASSERT_FALSE(r);
        EXPECT_NE(r.ErrorMessage().find(name), std::string::npos) << r.ErrorMessage();
        // The path leads to the faulty field itself, with components counted from 0, so a wrong
        // value can be found in a long template.
        EXPECT_NE(r.ErrorMessage().find(path), std::string::npos) << r.ErrorMessage();
    }
}

}  // namespace
}  // namespace mn
