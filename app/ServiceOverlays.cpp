/*
 * Builds the widgets of three overlays once, then drives them by polling: each OnAfterUpdate reads
 * the services facade and copies its state into the widgets. Control runs one way, because the
 * buttons change only the managers (close the advertisement, hide the panel, flip a setting) and
 * the screens follow at the next update. Create makes the root object and calls Build, which fills
 * the Ref members that OnAfterUpdate and ShowSwitch use later. The helpers at the top put each
 * widget together from an object, a rectangle and an image or text.
 */
#include "app/ServiceOverlays.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "services/QLManager.h"
#include "services/ServicesConfig.h"

namespace mn {

namespace {

constexpr Color SHADE{0.04f, 0.06f, 0.09f, 0.97f};
constexpr Color PANEL{0.13f, 0.18f, 0.24f, 0.98f};
constexpr Color ACCENT{0.95f, 0.77f, 0.06f, 1};
constexpr Color ON{0.18f, 0.8f, 0.44f, 1};
constexpr Color OFF{0.45f, 0.5f, 0.55f, 1};
constexpr Color ALERT{0.75f, 0.22f, 0.17f, 0.95f};

/// A widget box: `size` reference pixels with its pivot at `position` from the anchor point.
GameObject* Box(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                Vector2 size) {
    GameObject* o = scene.CreateObject(name, &parent);
    auto* r = o->AddComponent<UIRect>();
    // Equal anchors pin the box to one point of the parent, so sizeDelta is its full size and does
    // not change when the parent is resized.
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

/// A box that fills its parent.
GameObject* Fill(Scene& scene, GameObject& parent, const std::string& name) {
    GameObject* o = scene.CreateObject(name, &parent);
    auto* r = o->AddComponent<UIRect>();
    // Anchors on opposite corners make the box stretch with its parent; no size is set here.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    return o;
}

// Touches are taken by default; decoration passes false so that it does not block what lies
// beneath it.
Image* Paint(GameObject& o, const std::string& sprite, Color color, bool takesTouches = true) {
    auto* image = o.AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = takesTouches;
    return image;
}

Text* Write(GameObject& o, const std::string& text, int fontSize, Color color = Color::White(),
            TextAlignment alignment = TextAlignment::Center) {
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

/// A rounded button with a label that calls `click`.
Button* MakeButton(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                   const std::string& label, Color color, std::function<void()> click) {
    GameObject* o = Box(scene, parent, name, {0.5f, 0.5f}, position, size);
    Paint(*o, "rounded", color);
    auto* button = o->AddComponent<Button>();
    button->onClick.AddListener(std::move(click));
    // The label scales with the button's height up to a limit of 80: a height of 170 gives 71,
    // while 200 would give 84 and is cut to 80.
    Write(*Fill(scene, *o, "Label"), label, int(std::min(size.y * 0.42f, 80.0f)));
    return button;
}

// The result can be null, so the callers test it, and they fetch it anew at each use instead of
// keeping the pointer.
QLManager* Facade() { return QLManager::instance; }

}  // namespace

ServiceOverlays* ServiceOverlays::Create(Scene& scene) {
    GameObject* root = scene.CreateObject("ServiceOverlays");
    root->AddComponent<Canvas>()->sortOrder = SORT_ORDER;
    auto* overlays = root->AddComponent<ServiceOverlays>();
    overlays->Build();
    return overlays;
}

void ServiceOverlays::Build() {
    GameObject& root = gameObject();
    BuildNotice(root);
    BuildSettings(root);
    BuildAdvertisement(root);
    // Brings the new screens in line with the facade at once; otherwise they would keep the active
    // state they were created with until the first update.
    OnAfterUpdate();
}

void ServiceOverlays::BuildAdvertisement(GameObject& root) {
    Scene& scene = *root.scene();
    GameObject* ad = Fill(scene, root, "Ad");
    // Only the parts that change later are kept in members: this root, the kind, the countdown,
    // the ring, the bar and the hint. The rest is set here once.
    _ad = ad;
    Paint(*ad, "", SHADE);  // takes every touch that the close button does not

    Write(*Box(scene, *ad, "Title", {0.5f, 0.5f}, {0, 1080}, {1100, 160}), "ADVERTISEMENT", 84, ACCENT);
    _adKind = Write(*Box(scene, *ad, "Kind", {0.5f, 0.5f}, {0, 930}, {1100, 120}), "", 56,
                    Color(0.8f, 0.85f, 0.9f, 1));

    GameObject* card = Box(scene, *ad, "Card", {0.5f, 0.5f}, {0, 250}, {1000, 1000});
    Paint(*card, "rounded", PANEL, false);
    Paint(*Box(scene, *card, "Icon", {0.5f, 0.5f}, {0, 120}, {600, 420}), "ad", ACCENT, false);
    Write(*Box(scene, *card, "Pitch", {0.5f, 0.5f}, {0, -260}, {900, 260}),
          "This is where a real advertisement would play.", 58);

    GameObject* dial = Box(scene, *ad, "Countdown", {0.5f, 0.5f}, {0, -520}, {300, 300});
    Paint(*dial, "circle", Color(1, 1, 1, 0.15f), false);
    _adRing = Paint(*Fill(scene, *dial, "Ring"), "circle", ACCENT, false);
    _adRing->fillMethod = FillMethod::Radial;
    // The face is 240 wide inside a ring of 300, which leaves a band of 30 visible all round. It
    // has to be created after the ring and before the seconds to lie between them.
    Paint(*Box(scene, *dial, "Face", {0.5f, 0.5f}, {0, 0}, {240, 240}), "circle", Color(0.08f, 0.1f, 0.14f, 1), false);
    _adCountdown = Write(*Fill(scene, *dial, "Seconds"), "", 120);

    GameObject* bar = Box(scene, *ad, "Progress", {0.5f, 0.5f}, {0, -790}, {1000, 40});
    Paint(*bar, "rounded", Color(1, 1, 1, 0.15f), false);
    _adProgress = Paint(*Fill(scene, *bar, "Done"), "rounded", ACCENT, false);
    _adProgress->fillMethod = FillMethod::Horizontal;
    _adHint = Write(*Box(scene, *ad, "Hint", {0.5f, 0.5f}, {0, -900}, {1100, 140}), "", 50,
                    Color(0.8f, 0.85f, 0.9f, 1));

    // The button is there during the countdown too, so an advertisement can be closed early. The
    // click hides nothing itself: the screen goes once the manager stops reporting it visible.
    MakeButton(scene, *ad, "Close", {450, 1190}, {200, 200}, "X", Color(0.35f, 0.38f, 0.42f, 1), [] {
        if (QLManager* ql = Facade()) ql->adsManager.Close();
    });
}

// `flip` is a plain function pointer, so the lambdas passed for it cannot capture anything; they
// work on static settings alone. The colour, word and knob position set here are placeholders
// until ShowSwitch runs.
ServiceOverlays::Switch ServiceOverlays::BuildSwitch(GameObject& panel, const char* name, const char* label, float y,
                                                     void (*flip)()) {
    Scene& scene = *panel.scene();
    GameObject* row = Box(scene, panel, name, {0.5f, 0.5f}, {0, y}, {860, 170});
    Write(*Box(scene, *row, "Label", {0, 0.5f}, {250, 0}, {500, 150}), label, 64, Color::White(), TextAlignment::Left);
    GameObject* track = Box(scene, *row, "Switch", {1, 0.5f}, {-150, 0}, {300, 140});
    Switch s;
    s.track = Paint(*track, "circle", OFF);
    track->AddComponent<Button>()->onClick.AddListener([flip] { flip(); });
    s.state = Write(*Fill(scene, *track, "State"), "", 50);
    // The knob takes no touches, so a tap on it reaches the track's button underneath.
    s.knob = Paint(*Box(scene, *track, "Knob", {0, 0.5f}, {70, 0}, {110, 110}), "circle", Color::White(), false);
    return s;
}

void ServiceOverlays::BuildSettings(GameObject& root) {
    Scene& scene = *root.scene();
    GameObject* settings = Fill(scene, root, "Settings");
    _settings = settings;
    Paint(*settings, "", Color(0, 0, 0, 0.6f));  // the game below takes no touches meanwhile

    GameObject* panel = Box(scene, *settings, "Panel", {0.5f, 0.5f}, {0, 0}, {1000, 1160});
    Paint(*panel, "rounded", PANEL);
    Write(*Box(scene, *panel, "Title", {0.5f, 0.5f}, {0, 440}, {900, 160}), "SETTINGS", 96, ACCENT);
    // The rows are 190 apart (230, 40, -150) and 170 high, which leaves a gap of 20 between them.
    // Each lambda reads the current setting at the click and stores its opposite.
    _sound = BuildSwitch(*panel, "Sound", "SOUND", 230, [] { SettingManager::SetSound(!SettingManager::IsSoundOn()); });
    _music = BuildSwitch(*panel, "Music", "MUSIC", 40, [] { SettingManager::SetMusic(!SettingManager::IsMusicOn()); });
    _vibration = BuildSwitch(*panel, "Vibration", "VIBRATION", -150,
                             [] { SettingManager::SetVibration(!SettingManager::IsVibrationOn()); });
    MakeButton(scene, *panel, "Close", {0, -420}, {520, 170}, "CLOSE", Color(0.2f, 0.5f, 0.85f, 1), [] {
        if (QLManager* ql = Facade()) ql->settingManager.Hide();
    });
}

void ServiceOverlays::BuildNotice(GameObject& root) {
    Scene& scene = *root.scene();
    // A strip along the top edge, above the game's top buttons, which stay touchable.
    GameObject* notice = Box(scene, root, "NoConnection", {0.5f, 1}, {0, -50}, {1200, 84});
    _notice = notice;
    Paint(*notice, "rounded", ALERT, false);
    Write(*Fill(scene, *notice, "Message"), "NO INTERNET CONNECTION", 46);
}

// Sets every property from `on` alone, so repeating it each frame does no harm. Each Ref is tested
// first, and a widget that is gone is skipped.
void ServiceOverlays::ShowSwitch(const Switch& s, bool on) {
    if (Image* track = s.track.Get()) track->color = on ? ON : OFF;
    if (Text* state = s.state.Get()) {
        state->text = on ? "ON" : "OFF";
        // The word sits on the side the knob has left.
        state->alignment = on ? TextAlignment::Left : TextAlignment::Right;
    }
    if (Image* knob = s.knob.Get()) {
        // The two positions mirror each other on the track of 300: 70 from the left end when off,
        // 230 (70 from the right end) when on.
        if (auto* r = knob->GetComponent<UIRect>()) r->anchoredPosition = {on ? 230.0f : 70.0f, 0};
    }
    if (Text* state = s.state.Get()) {
        if (auto* r = state->GetComponent<UIRect>()) {
            // Insets the word by 12 percent on the side it is aligned to, 36 of the track's 300:
            // it starts at 36 when on and ends at 264 when off.
            r->anchorMin = {on ? 0.12f : 0.0f, 0};
            r->anchorMax = {on ? 1.0f : 0.88f, 1};
        }
    }
}

// Runs on the root object, which is not switched off here, so it can bring back a screen it has
// hidden. Without a facade all three screens are hidden.
void ServiceOverlays::OnAfterUpdate() {
    QLManager* ql = Facade();
    const bool ad = ql && ql->adsManager.IsVisible();
    const bool settings = ql && ql->settingManager.IsVisible();
    const bool notice = ql && ql->noInternetManager.IsNoticeVisible();
    // SetActive is called only when the state differs, not on every frame.
    if (GameObject* o = _ad.Get(); o && o->activeSelf() != ad) o->SetActive(ad);
    if (GameObject* o = _settings.Get(); o && o->activeSelf() != settings) o->SetActive(settings);
    if (GameObject* o = _notice.Get(); o && o->activeSelf() != notice) o->SetActive(notice);

    // `ad` is true only if `ql` is not null, so the pointer needs no further test in this block.
    if (ad) {
        const bool rewarded = ql->adsManager.kind() == AdKind::Rewarded;
        const ServicesConfig& config = ServicesConfig::Current();
        // The lower limit keeps the divisions below from dividing by zero when the configured
        // length is 0.
        const float total = std::max(0.01f, rewarded ? config.rewardedSeconds : config.interstitialSeconds);
        const float left = ql->adsManager.SecondsLeft();
        if (Text* t = _adKind.Get()) t->text = rewarded ? "Rewarded: watch to the end for your reward" : "A short break";
        // Rounding up shows a started second in full: 4.2 left reads 5, and 0 appears only when no
        // time is left.
        if (Text* t = _adCountdown.Get()) t->text = std::to_string(int(std::ceil(left)));
        // The ring drains while the bar fills: with 2 of 5 seconds left the ring stands at 0.4 and
        // the bar at 0.6.
        if (Image* i = _adRing.Get()) i->SetFillAmount(left / total);
        if (Image* i = _adProgress.Get()) i->SetFillAmount(1 - left / total);
        // The warning shows only while a rewarded advertisement still has time left; at 0 both
        // kinds show the same hint.
        if (Text* t = _adHint.Get())
            t->text = rewarded && left > 0 ? "Closing now gives no reward" : "Tap X to close";
    }
    // The switches are read again on each frame the panel shows, so a change made elsewhere
    // appears as well.
    if (settings) {
        ShowSwitch(_sound, SettingManager::IsSoundOn());
        ShowSwitch(_music, SettingManager::IsMusicOn());
        ShowSwitch(_vibration, SettingManager::IsVibrationOn());
    }
}

}  // namespace mn
