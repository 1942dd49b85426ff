/*
 * Drives the interface without drawing it: pointer routing, hit order, button lookup by path, fill
 * clamping, and the arithmetic of canvas scales and rectangles. The pointer tests build a small
 * screen from the scene helpers, send downs, moves and lifts to the scene's UISystem under a
 * pointer id, and read the outcome from a ButtonLog or from the widgets. A log has to be attached
 * before the pointer goes down, or it misses the press. The routing, hit order and rectangle
 * tables make a new Scene for each row, so no held pointer or canvas carries over.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "tests/platform/ui/UITestScene.h"

namespace mn {
namespace {

using test::ButtonLog;
using test::MakeBox;
using test::MakeButton;
using test::MakeCanvas;

/// A screen at reference size, so reference pixels are screen pixels.
class UIFixture : public ::testing::Test {
protected:
    void SetUp() override { ui.SetScreenSize(Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT); }
    Scene scene;
    // Refers to the scene's own system, so it has to be declared after scene, which must exist
    // first.
    UISystem& ui = scene.Service<UISystem>();
};

// ---- pointer routing ------------------------------------------------------------------------

enum class WhileHeld { Nothing, MakeNonInteractable, Deactivate, Destroy };

// One press of a button: whileHeld is applied after the press and before the lift at liftAt. The
// last three numbers are how often each event must have been raised by the end.
struct RoutingCase {
    const char* name;
    bool interactable;
    WhileHeld whileHeld;
    Vector2 liftAt;
    int down, up, click;
};

TEST_F(UIFixture, UIButtonRaisesDownUpAndClickOnlyWhenLiftedOverItself) {
    // The buttons are 200 pixels square by default: on is the centre of B (200 to 400 across),
    // onOther that of Other (600 to 800), and off lies on neither.
    const Vector2 on{300, 300}, off{900, 1500}, onOther{700, 300};
    const RoutingCase cases[] = {
        {"press and lift on it", true, WhileHeld::Nothing, on, 1, 1, 1},
        {"lift on empty screen", true, WhileHeld::Nothing, off, 1, 1, 0},
        {"lift on another button", true, WhileHeld::Nothing, onOther, 1, 1, 0},
        {"not interactable", false, WhileHeld::Nothing, on, 0, 0, 0},
        // A held state must never stick: the lift always reaches a button that saw the press.
        {"made non-interactable while held", true, WhileHeld::MakeNonInteractable, on, 1, 1, 0},
        {"deactivated while held", true, WhileHeld::Deactivate, on, 1, 1, 0},
        {"destroyed while held", true, WhileHeld::Destroy, on, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        UISystem& u = s.Service<UISystem>();
        GameObject* canvas = MakeCanvas(s, "Canvas");
        Button* button = MakeButton(s, canvas, "B", {300, 300});
        Button* other = MakeButton(s, canvas, "Other", {700, 300});
        button->interactable = c.interactable;
        ButtonLog log, otherLog;
        log.Watch(*button);
        otherLog.Watch(*other);

        EXPECT_TRUE(u.PointerDown(7, on)) << "a button's image takes the touch, interactable or not";
        EXPECT_EQ(button->pressed(), c.interactable);
        // The pointer leaves the button in each row. The first row therefore also shows that
        // sliding off and coming back before the lift still clicks.
        EXPECT_TRUE(u.PointerMove(7, off)) << "the pointer stays the widget's while it is down";
        switch (c.whileHeld) {
            case WhileHeld::Nothing: break;
            case WhileHeld::MakeNonInteractable: button->interactable = false; break;
            case WhileHeld::Deactivate: button->gameObject().SetActive(false); break;
            // The object goes at once, so button dangles from here on. That is why this row skips
            // the pressed() check below, and why it expects no up event: there is no button left
            // to raise it.
            case WhileHeld::Destroy: s.DestroyImmediate(&button->gameObject()); break;
        }
        // The lift is taken even when the button has been switched off or destroyed: the pointer
        // belongs to the interface from its press to its lift, and only then is the id given up.
        EXPECT_TRUE(u.PointerUp(7, c.liftAt));
        EXPECT_FALSE(u.Owns(7));
        EXPECT_EQ(log.down, c.down);
        EXPECT_EQ(log.up, c.up);
        EXPECT_EQ(log.click, c.click);
        if (c.whileHeld != WhileHeld::Destroy) {
            EXPECT_FALSE(button->pressed());
        }
        // An empty order rules out all three events at once, down and up as well as click.
        EXPECT_EQ(otherLog.order, "") << "a lift over another button does not press it";
    }
}

TEST_F(UIFixture, UIButtonEventsComeDownThenUpThenClickAndCancelNeverClicks) {
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    Button* button = MakeButton(scene, canvas, "B", {300, 300});
    ButtonLog log;
    log.Watch(*button);
    ui.PointerDown(1, {300, 300});
    ui.PointerUp(1, {300, 300});
    ui.PointerDown(2, {300, 300});
    EXPECT_TRUE(ui.PointerCancel(2));
    // The first three letters are the whole press of pointer 1, the last two are pointer 2: a
    // cancel raises up, so the button is let go, but no click follows.
    EXPECT_EQ(log.order, "ducdu");
    EXPECT_FALSE(ui.PointerUp(2, {300, 300})) << "a cancelled pointer is gone";
}

TEST_F(UIFixture, UIPointerDownOnEmptyScreenOrThroughNonTargetsIsNotTaken) {
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    Button* button = MakeButton(scene, canvas, "B", {300, 300});
    // The position counts from the button's bottom-left corner, (200, 200) on screen, so the label
    // is centred at (300, 300) and covers the button exactly.
    auto* label = MakeBox(scene, &button->gameObject(), "Label", {100, 100}, {200, 200})->AddComponent<Text>();
    // MakeBox gave the label an image as well. It has to stop taking touches, or it would be hit
    // before the button and the text would not be tested.
    label->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_FALSE(ui.PointerDown(1, {1000, 2000}));
    EXPECT_FALSE(ui.Owns(1));

    // The label child lies over the button: a text lets the touch through to the button.
    ButtonLog log;
    log.Watch(*button);
    // The hit is the button's own image, not the label above it; the click count below shows that
    // the button gets the press too.
    EXPECT_EQ(ui.WidgetAt({300, 300}), button->gameObject().GetComponent<Image>());
    ui.PointerDown(2, {300, 300});
    ui.PointerUp(2, {300, 300});
    EXPECT_EQ(log.click, 1);
}

TEST_F(UIFixture, UIRemoveAllClickListenersKeepsTemplateBindingsAndPointerEvents) {
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    Button* button = MakeButton(scene, canvas, "B", {300, 300});
    Button* target = MakeButton(scene, canvas, "T", {800, 300});
    // A call stored with the button, of the same kind as a template's onClick entry: target
    // object, component type, operation and argument. Naming bool outright stores false as a bool
    // and leaves no choice of type to conversion.
    button->onClick.persistentCalls.push_back({Ref<GameObject>(&target->gameObject()), "Button", "SetInteractable",
                                              Argument(std::in_place_type<bool>, false)});
    ButtonLog log;
    log.Watch(*button);
    // The log's click listener was added at run time, so it goes here. Its down and up listeners
    // hang on other events and stay, which gives "du" without the "c".
    button->RemoveAllClickListeners();
    ui.PointerDown(1, {300, 300});
    ui.PointerUp(1, {300, 300});
    EXPECT_EQ(log.order, "du") << "run-time click listeners are gone, pointer events stay";
    EXPECT_FALSE(target->interactable) << "the wired call still runs";
}

// ---- hit order --------------------------------------------------------------------------------

TEST_F(UIFixture, UITopmostWidgetTakesTheTouch) {
    // A 400 x 400 button A and a 100 x 100 button B, created after it, both centred at (500, 500).
    struct Case {
        const char* name;
        bool ownCanvases;  // A and B on two canvases (A's created first)
        int sortA, sortB;
        bool bIsChildOfA;
        bool bTakesTouches;
        bool bActive;
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling over earlier", false, 0, 0, false, true, true, "B"},
        {"child over parent", false, 0, 0, true, true, true, "B"},
        {"later canvas over earlier at equal order", true, 0, 0, false, true, true, "B"},
        {"higher sort order over later canvas", true, 1, 0, false, true, true, "A"},
        {"not a touch target lets it through", false, 0, 0, false, false, true, "A"},
        {"inactive lets it through", false, 0, 0, false, true, false, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        UISystem& u = s.Service<UISystem>();
        GameObject* canvasA = MakeCanvas(s, "CanvasA", c.sortA);
        // Without canvases of their own, A and B share one, and only their place in the tree
        // decides between them; sortB is then unused.
        GameObject* canvasB = c.ownCanvases ? MakeCanvas(s, "CanvasB", c.sortB) : canvasA;
        Button* a = MakeButton(s, canvasA, "A", {500, 500}, {400, 400});
        // A child's box is placed from its parent's corner, (300, 300) on screen.
        GameObject* parentOfB = c.bIsChildOfA ? &a->gameObject() : canvasB;
        Button* b = MakeButton(s, parentOfB, "B", c.bIsChildOfA ? Vector2{200, 200} : Vector2{500, 500}, {100, 100});
        b->gameObject().GetComponent<Image>()->raycastTarget = c.bTakesTouches;
        b->gameObject().SetActive(c.bActive);

        // The centre of both boxes, so each row is decided by order and by whether B can be hit at
        // all, not by position.
        Button* hit = u.ButtonAt({500, 500});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject().name, c.expected);
        // A spans 300 to 700 and B only 450 to 550 on both axes, so this point has to find A
        // whatever the row does to B.
        EXPECT_EQ(u.ButtonAt({330, 330}), a) << "outside B only A is there";
    }
}

TEST_F(UIFixture, UIFindButtonByPathAndDestroyedCanvasesDropOut) {
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    GameObject* menu = scene.CreateObject("MenuHome", canvas);
    Button* play = MakeButton(scene, menu, "Play", {600, 1000});
    EXPECT_EQ(ui.FindButton("Canvas/MenuHome/Play"), play);
    GameObject* game = scene.CreateObject("Main");
    GameObject* under = scene.CreateObject("Screens", game);
    // A canvas below two plain objects: the path starts at the root of the scene, not at the
    // canvas.
    Button* deep = MakeButton(scene, MakeCanvas(scene, "Canvas", 0, under), "Go", {100, 100});
    EXPECT_EQ(ui.FindButton("Main/Screens/Canvas/Go"), deep);
    EXPECT_EQ(ui.FindButton("Screens/Canvas/Go"), deep) << "the root object may be left out";
    EXPECT_EQ(ui.FindButton("Canvas/MenuHome/Missing"), nullptr);
    EXPECT_EQ(ui.FindButton("Canvas/MenuHome"), nullptr) << "an object without a button";
    EXPECT_EQ(ui.ButtonAt({600, 1000}), play) << "an object without a rectangle passes its parent's through";

    // Takes the menu and the play button along with it, so those pointers must not be used after
    // this.
    scene.DestroyImmediate(canvas);
    EXPECT_EQ(ui.WidgetAt({600, 1000}), nullptr);
    ASSERT_EQ(ui.Canvases().size(), 1u);
    // Compared by address because both canvases are called "Canvas"; a name could not tell which
    // one was left.
    EXPECT_EQ(&ui.Canvases()[0]->gameObject(), deep->gameObject().parent());
}

// ---- widgets ----------------------------------------------------------------------------------

TEST_F(UIFixture, UIImageFillAmountStaysWithinZeroAndOne) {
    auto* image = scene.CreateObject("I")->AddComponent<Image>();
    EXPECT_FLOAT_EQ(image->fillAmount(), 1) << "full by default";
    // NAN compares false with everything, so a clamp made of plain comparisons can let it through;
    // it has to come out as 0.
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2.5f, 1}, {NAN, 0}};
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        image->SetFillAmount(in);
        EXPECT_FLOAT_EQ(image->fillAmount(), out);
    }
}

// ---- layout -----------------------------------------------------------------------------------

TEST(UICanvas, ScaleFactorFitsOrMatchesWidth) {
    struct Case {
        float w, h;
        CanvasScaleMode mode;
        float expected;
    };
    const Case cases[] = {
        {1242, 2688, CanvasScaleMode::Fit, 1},
        {540, 1170, CanvasScaleMode::Fit, 540.f / 1242},         // width is the tighter side
        {1080, 1920, CanvasScaleMode::Fit, 1920.f / 2688},       // a wider phone: height limits
        {1080, 1920, CanvasScaleMode::MatchWidth, 1080.f / 1242},
        {0, 1170, CanvasScaleMode::Fit, 1},                      // no screen yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // Fit gives the smaller of the two ratios, so the whole reference area stays on the
        // screen. At 1080 x 1920 the width gives about 0.870 and the height 0.714, so height wins;
        // MatchWidth keeps 0.870. A width of 0 gives 1 and not a scale of nothing.
        EXPECT_FLOAT_EQ(Canvas::ScaleFactorFor(c.w, c.h, 1242, 2688, c.mode), c.expected);
    }
}

TEST(UILayout, RectsScaleOntoA540By1170Screen) {
    // About 0.4348. The height ratio, 1170 / 2688, is slightly larger at 0.4353, so the width sets
    // the scale on this screen.
    constexpr float k = 540.f / 1242;  // reference pixels to screen pixels
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200},
         {270 - 150 * k, 585 - 100 * k, 300 * k, 200 * k}},
        {"bottom-left corner, offset", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100},
         {100 * k, 50 * k, 200 * k, 100 * k}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100},
         {540 - 120 * k, 1170 - 120 * k, 100 * k, 100 * k}},
        {"stretched over the screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 1170}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100},
         {50 * k, 50 * k, 540 - 100 * k, 1170 - 100 * k}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300}, {0, 0, 540, 300 * k}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Service<UISystem>().SetScreenSize(540, 1170);
        GameObject* canvas = MakeCanvas(scene, "Canvas");
        auto* r = scene.CreateObject("W", canvas)->AddComponent<UIRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        // The size is added to the span between the anchors. Where they coincide it is the size
        // itself: 300 becomes 130.4 pixels. Where they are stretched apart, -100 about a central
        // pivot leaves 50 reference pixels, 21.7 on screen, free on each side.
        r->sizeDelta = c.size;
        const Rect got = r->ScreenRect();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3);
        EXPECT_NEAR(got.width, c.expected.width, 1e-3);
        EXPECT_NEAR(got.height, c.expected.height, 1e-3);
    }
}

TEST(UILayout, ChildrenFollowTheirParentsBoxAndScale) {
    Scene scene;
    UISystem& ui = scene.Service<UISystem>();
    ui.SetScreenSize(621, 1344);  // half the reference size
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    // A 400 x 400 panel centred at (600, 1000) reference pixels, scaled 1.5 about its centre.
    GameObject* panel = MakeBox(scene, canvas, "Panel", {600, 1000}, {400, 400});
    panel->transform().SetLocalScale({1.5f, 1.5f, 1});
    // Its child: the panel's top-right quarter.
    auto* child = scene.CreateObject("Quarter", panel)->AddComponent<UIRect>();
    // Anchors are fractions of the parent's box, so from the middle to the far corner is 200 x 200
    // before the panel's scale and 300 x 300 after it.
    child->anchorMin = {0.5f, 0.5f};
    child->anchorMax = {1, 1};
    child->sizeDelta = {0, 0};

    const Rect p = ScreenRectOf(*panel);
    // Scaled, the panel is 600 reference pixels wide and runs from 300 to 900; the screen halves
    // that to 150 and a width of 300.
    EXPECT_NEAR(p.x, (600 - 300) * 0.5f, 1e-3);
    EXPECT_NEAR(p.width, 600 * 0.5f, 1e-3);
    const Rect q = child->ScreenRect();
    EXPECT_NEAR(q.x, 600 * 0.5f, 1e-3) << "starts at the panel's centre";
    EXPECT_NEAR(q.y, 1000 * 0.5f, 1e-3);
    EXPECT_NEAR(q.width, 300 * 0.5f, 1e-3) << "half of the scaled panel";
    EXPECT_NEAR(q.height, 300 * 0.5f, 1e-3);

    // Touches follow the scaled box; a box scaled to nothing takes none.
    panel->AddComponent<Button>();
    // Near (155, 355). Unscaled, the panel would only begin at (200, 400), so this point is a hit
    // only if the scale counts for touches.
    EXPECT_NE(ui.ButtonAt({p.x + 5, p.y + 5}), nullptr);
    panel->transform().SetLocalScale({0, 0, 1});
    // p still holds the rectangle from before the change, so this asks at the very point where the
    // panel used to be.
    EXPECT_EQ(ui.ButtonAt(p.center()), nullptr);
}

}  // namespace
}  // namespace mn
