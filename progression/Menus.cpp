/*
 * Runs the game's screens: home, in-game, win, lose, unlock progress and gamepad choice. Each
 * screen connects its buttons in OnFirstFrame, and most clicks pass through an advertisement
 * helper before they change the game state or grant something. The unlock and gamepad screens both
 * derive their progress from the stored level and the UnlockManager table, and animate it with a
 * tween. The gamepad screen rebuilds its tiles and button listeners each time it is enabled, so
 * they follow what has been stored since.
 */
#include "progression/Menus.h"

#include "bonuses/BonusMenu.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/Map.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/Player.h"
#include "progression/UnlockManager.h"
#include "services/QLManager.h"

namespace mn {

// Without a QLManager the action runs at once, so navigation does not depend on advertisements
// being available.
void InterstitialThen(QLBehaviour& from, std::function<void()> action) {
    if (QLManager* ql = from.qlManager()) ql->adsManager.ShowInterstitial(std::move(action), -1, false);
    else action();
}

// Without a QLManager the action is dropped, the reverse of InterstitialThen, because here the
// action is the reward and must not come without the advertisement.
void RewardedThen(QLBehaviour& from, std::function<void()> action) {
    QLManager* ql = from.qlManager();
    if (!ql) return;
    ql->adsManager.ShowRewarded([action = std::move(action)](bool watched) {
        if (watched) action();
    });
}

// The owner goes along with the listener because the actions capture the screen's `this` and must
// not run after it is gone. An unset or dead button is skipped, so a scene may leave one out.
void OnClick(const Ref<Button>& button, QLBehaviour& owner, std::function<void()> action) {
    if (Button* b = button.Get()) b->onClick.AddListener(std::move(action), &owner);
}

static void SetState(QLBehaviour& from, Game::States s) {
    if (Game* g = from.game()) g->SetState(s);
}

static void SetActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.Get()) g->SetActive(active);
}

// Switches the whole object that carries the component, not just the component.
template <class T>
static void SetActive(const Ref<T>& c, bool active) {
    if (T* t = c.Get()) t->gameObject().SetActive(active);
}

// ---- home, in-game, win, lose -------------------------------------------------------------

void MenuHome::OnFirstFrame() {
    OnClick(bPlay, *this, [this] { InterstitialThen(*this, [this] { SetState(*this, Game::States::Playing); }); });
    OnClick(bSetting, *this, [this] {
        if (QLManager* ql = qlManager()) ql->settingManager.Show();
    });
}

void MenuHome::ShowNotice(const std::string& text) {
    if (!_notice.Alive()) {
        // An empty text before any notice exists creates nothing; later it hides the one already
        // made.
        if (text.empty()) return;
        Scene* scene = gameObject().scene();
        if (!scene) return;
        GameObject* o = scene->CreateObject("Notice", &gameObject());
        auto* rect = o->AddComponent<UIRect>();
        rect->anchorMin = {0.05f, 0.44f};
        rect->anchorMax = {0.95f, 0.54f};
        auto* t = o->AddComponent<Text>();
        t->fontSize = 52;
        t->color = Color(1, 0.85f, 0.3f, 1);
        _notice = Ref<Text>(t);
    }
    // `_notice` is alive here: it either was before or has just been created, since the other
    // paths have returned.
    _notice->text = text;
    _notice->gameObject().SetActive(!text.empty());
}

void MenuHome::OnAfterUpdate() {
    QLManager* ql = qlManager();
    // The connection check runs every frame on the home screen, but waits while an advertisement
    // covers it.
    if (ql && !ql->adsManager.IsInterstitialOrRewardedVisible()) ql->noInternetManager.CheckInternet();
}

void MenuGame::OnFirstFrame() {
    OnClick(bBack, *this, [this] { InterstitialThen(*this, [this] { SetState(*this, Game::States::Home); }); });
    OnClick(bSkip, *this, [this] { RewardedThen(*this, [this] { SetState(*this, Game::States::Win); }); });
    SetActive(controllerButtonsContainer, false);
}

// Each control is set both ways on every call, so one hidden for a level comes back for the next
// level that allows it. The map's flags say what to hide, hence the negations. A null map leaves
// the controls as they are.
void MenuGame::HideElements(Map* map) {
    if (!map) return;
    SetActive(Action1, !map->hideAction1);
    SetActive(Action2, !map->hideAction2);
    SetActive(Action3, !map->hideAction3);
    SetActive(Action4, !map->hideAction4);
    for (const auto& a : Arrows) SetActive(a, !map->hideArrows);
}

void MenuWin::OnFirstFrame() {
    OnClick(bNext, *this, [this] { InterstitialThen(*this, [this] { SetState(*this, Game::States::Home); }); });
}

void MenuLose::OnFirstFrame() {
    OnClick(bRetry, *this, [this] { InterstitialThen(*this, [this] { SetState(*this, Game::States::Home); }); });
    // A rewarded skip sets the Win state itself, so listeners to the state treat it like any other
    // win.
    OnClick(bSkip, *this, [this] { RewardedThen(*this, [this] { SetState(*this, Game::States::Win); }); });
}

// ---- unlock screen ------------------------------------------------------------------------

void MenuUnlock::OnFirstFrame() {
    OnClick(bNext, *this, [this] {
        InterstitialThen(*this, [this] {
            // The gamepad level is stored before the state changes, so whatever reacts to Home
            // already reads the new one.
            if (unlockManager.Alive()) unlockManager->UnlockGamepadLevel();
            SetState(*this, Game::States::Home);
        });
    });
}

void MenuUnlock::UpdatePercent() {
    if (!iUnlock.Alive() || !tPercent.Alive()) return;
    // The cast drops the fraction: a fill of 2/3 reads 66%.
    tPercent->text = std::to_string(static_cast<int>(iUnlock->fillAmount() * 100)) + "%";
}

// Hides all four buttons, then brings back `bNext` alone: at once when there is no progress to
// show, otherwise when the fill animation ends. Any new early return must show `bNext` too, or the
// player is left without a button.
void MenuUnlock::Display() {
    AMenu::Display();
    SetActive(bNext, false);
    SetActive(bNextInstant, false);
    SetActive(bLoseIt, false);
    SetActive(bUnlock, false);
    UnlockManager* um = unlockManager.Get();
    // Whatever the table holds, the screen always has a way on.
    if (!um || um->buttons.empty()) {
        SetActive(bNext, true);
        return;
    }
    const UnlockManager::Data& d = um->GetUnlockDataById(um->current());
    const int u = d.unlockLevel;
    const int p = um->PreviousUnlockLevel();
    const int l = dataManager()->GetLevel();
    // The fill runs from the progress before the last level to the progress after it, counted from
    // the previous unlock. With the previous unlock at 3, the next at 6 and a stored level of 6,
    // `from` is 1, `to` is 2 and `span` is 3, so the image goes from 1/3 to 2/3.
    const int from = l - 2 - p;
    const int to = l - 1 - p;
    const int span = u - p;
    if (iUnlock.Alive()) iUnlock->sprite = d.sButton;
    if (iUnlockShadow.Alive()) iUnlockShadow->sprite = d.sButton;
    // Two table entries with the same unlockLevel give a span of 0, which must not reach the
    // divisions below.
    if (!iUnlock.Alive() || span <= 0) {
        SetActive(bNext, true);
        return;
    }
    iUnlock->SetFillAmount(static_cast<float>(from) / static_cast<float>(span));
    // Sets the label to the starting value now, so it does not show an old percentage until the
    // tween's first update.
    UpdatePercent();
    // A fill still running from an earlier Display would write to the same image, and its
    // completion would show `bNext` too early.
    _fill.Kill();
    // The tween's callbacks hold their own Ref and test it on each call, as the image may be
    // destroyed while the tween runs.
    Ref<Image> image = iUnlock;
    _fill = Tween::Float([image] { return image.Alive() ? image->fillAmount() : 0.f; },
                         [image](float v) {
                             if (image.Alive()) image->SetFillAmount(v);
                         },
                         static_cast<float>(to) / static_cast<float>(span), 1.0f)
                .SetTarget(&iUnlock->gameObject())
                .SetEase(Ease::Linear)
                .OnUpdate([this] { UpdatePercent(); })
                .OnComplete([this] { SetActive(bNext, true); });
}

// ---- gamepad screen -----------------------------------------------------------------------

void UI_GamepadProgression::Fill(float value) {
    if (icon.Alive()) icon->SetFillAmount(value);
    // The background keeps `unlockColor` once it has been set; a later, lower value does not
    // restore the former colour.
    if (value >= 1 && bg.Alive()) bg->color = unlockColor;
}

void UI_GamepadProgression::Lock(bool isLock) {
    if (lockIcon.Alive()) lockIcon->SetEnabled(isLock);
}

void MenuGamepad::OnFirstFrame() {
    OnClick(_closeButton, *this, [this] { Hide(); });
}

// Button i gets key i. Buttons past the fourth are left alone, and with fewer than four the
// remaining keys go unused.
void MenuGamepad::OnEnabled() {
    UpdateTiles();
    const std::string keys[] = {newGamepad1, newGamepad2, newGamepad3, newGamepad4};
    for (size_t i = 0; i < _controllerButtons.size() && i < 4; ++i)
        if (Button* b = _controllerButtons[i].Get()) SetupSpecial(*b, keys[i]);
}

// Needs a live UnlockManager with a non-empty table, which UpdateTiles checks before calling. It
// returns the fill the tween is heading for, not the one on screen. With unlocks at 0 and 5 and a
// stored level of 3, the tile starts at 1/5, moves to 2/5 in one second and 2/5 is returned.
float MenuGamepad::AnimateTile(UI_GamepadProgression& tile) {
    UnlockManager* um = _unlockManager.Get();
    const int u = um->GetUnlockDataById(um->current()).unlockLevel;
    const int p = um->PreviousUnlockLevel();
    const int l = dataManager()->GetLevel();
    const float span = static_cast<float>(u - p);
    // A span of 0 counts as complete, which also avoids dividing by zero.
    const float f = span == 0 ? 1.f : static_cast<float>(l - 1 - p) / span;
    tile.Fill(span == 0 ? 1.f : static_cast<float>(l - 2 - p) / span);
    tile.fillTween.Kill();
    if (Image* icon = tile.icon.Get()) {
        Ref<Image> image(icon);
        tile.fillTween = Tween::Float([image] { return image.Alive() ? image->fillAmount() : 0.f; },
                                      [image](float v) {
                                          if (image.Alive()) image->SetFillAmount(v);
                                      },
                                      f, 1.0f)
                             .SetTarget(&icon->gameObject())
                             .SetEase(Ease::Linear);
    }
    return f;
}

// Walks the row in order, so the tiles are expected by rising level. With a stored gamepad level
// of 2, tiles 1 and 2 are full and unlocked, tile 3 shows progress if the table has an entry for
// it, and the tiles after it are empty and locked. A tile above the stored level that comes before
// any match keeps its present look.
void MenuGamepad::UpdateTiles() {
    UnlockManager* um = _unlockManager.Get();
    const int g = dataManager()->GetGamepadLevel();
    bool found = false;
    for (const auto& ref : _gamepads) {
        UI_GamepadProgression* tile = ref.Get();
        if (!tile) continue;
        if (tile->level <= g) {
            tile->Fill(1);
            tile->Lock(false);
        } else if (found) {
            if (tile->icon.Alive()) tile->icon->SetFillAmount(0);
            tile->Lock(true);
        } else if (um && !um->buttons.empty() &&
                   std::any_of(um->buttons.begin(), um->buttons.end(), [&](const UnlockManager::Data& d) {
                       return d.gamepadLevel == tile->level && d.gamepadLevel == g + 1;
                   })) {
            const float f = AnimateTile(*tile);
            if (f >= 0.99f) {
                tile->fillTween.Kill();
                if (tile->icon.Alive()) tile->icon->SetFillAmount(0);
            }
            tile->Lock(false);
            found = true;
        }
    }
}

void MenuGamepad::SetupSpecial(Button& button, const std::string& key) {
    // This runs on every enable; without the clearing, listeners would pile up and one click would
    // act several times. It also removes click listeners added elsewhere.
    button.RemoveAllClickListeners();
    // The key is captured by value because the array it comes from in OnEnabled is gone by the
    // time of a click.
    auto switchTo = [this, key] { SwitchTo(key); };
    // Tested first, so in this mode a stored unlock is ignored and every switch needs a watched
    // advertisement.
    if (game() && game()->AB_NoPermanentUnlock()) {
        button.onClick.AddListener([this, switchTo] { RewardedThen(*this, switchTo); }, this);
    } else if (dataManager()->GetGamepadUnlock(key) == 1) {
        button.onClick.AddListener(switchTo, this);
        // The second child is hidden only for a gamepad already unlocked; the count is checked
        // because index 1 needs two children.
        if (button.gameObject().childCount() > 1) button.gameObject().GetChild(1)->SetActive(false);
    } else {
        button.onClick.AddListener(
            [this, key, switchTo] {
                RewardedThen(*this, [this, key, switchTo] {
                    // The unlock is stored before the switch, which hides the screen. This button
                    // keeps its advertisement listener until the next OnEnabled reads the stored
                    // value and connects the direct switch.
                    dataManager()->SetGamepadUnlock(key, 1);
                    switchTo();
                });
            },
            this);
    }
}

// An unknown key or a missing player changes no character, but the screen still closes.
void MenuGamepad::SwitchTo(const std::string& key) {
    if (Player* p = player()) {
        if (key == newGamepad1) p->ChangeCharacterSpecial1();
        else if (key == newGamepad2) p->ChangeCharacterSpecial2();
        else if (key == newGamepad3) p->ChangeCharacterSpecial3();
        else if (key == newGamepad4) p->ChangeCharacterSpecial4();
    }
    Hide();
}

MN_REGISTER_TYPE(MenuHome) {
    type.Base<AMenu>().Field("bPlay", &MenuHome::bPlay).Field("bSetting", &MenuHome::bSetting).Field("bonusMenu", &MenuHome::bonusMenu);
}
MN_REGISTER_TYPE(MenuGame) {
    type.Base<AMenu>()
        .Field("bBack", &MenuGame::bBack)
        .Field("bSkip", &MenuGame::bSkip)
        .Field("Action1", &MenuGame::Action1)
        .Field("Action2", &MenuGame::Action2)
        .Field("Action3", &MenuGame::Action3)
        .Field("Action4", &MenuGame::Action4)
        .Field("Arrows", &MenuGame::Arrows)
        .Field("controllerButtonsContainer", &MenuGame::controllerButtonsContainer);
}
MN_REGISTER_TYPE(MenuWin) { type.Base<AMenu>().Field("bNext", &MenuWin::bNext); }
MN_REGISTER_TYPE(MenuLose) { type.Base<AMenu>().Field("bRetry", &MenuLose::bRetry).Field("bSkip", &MenuLose::bSkip); }
MN_REGISTER_TYPE(MenuUnlock) {
    type.Base<AMenu>()
        .Field("unlockManager", &MenuUnlock::unlockManager)
        .Field("bNext", &MenuUnlock::bNext)
        .Field("bLoseIt", &MenuUnlock::bLoseIt)
        .Field("bUnlock", &MenuUnlock::bUnlock)
        .Field("bNextInstant", &MenuUnlock::bNextInstant)
        .Field("iUnlockShadow", &MenuUnlock::iUnlockShadow)
        .Field("iUnlock", &MenuUnlock::iUnlock)
        .Field("tPercent", &MenuUnlock::tPercent);
}
MN_REGISTER_TYPE(UI_GamepadProgression) {
    type.Base<QLBehaviour>()
        .Field("icon", &UI_GamepadProgression::icon)
        .Field("bg", &UI_GamepadProgression::bg)
        .Field("lockIcon", &UI_GamepadProgression::lockIcon)
        .Field("unlockColor", &UI_GamepadProgression::unlockColor)
        .Field("level", &UI_GamepadProgression::level)
        .Operation("Fill", &UI_GamepadProgression::Fill)
        .Operation("Lock", &UI_GamepadProgression::Lock);
}
MN_REGISTER_TYPE(MenuGamepad) {
    type.Base<AMenu>()
        .Field("_unlockManager", &MenuGamepad::_unlockManager)
        .Field("_gamepads", &MenuGamepad::_gamepads)
        .Field("_closeButton", &MenuGamepad::_closeButton)
        .Field("_controllerButtons", &MenuGamepad::_controllerButtons);
}

}  // namespace mn
