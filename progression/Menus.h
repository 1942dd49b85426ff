#pragma once
#include <vector>

#include "core/AMenu.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace mn {

class Button;
class Image;
class Text;
class Map;
class BonusMenu;
class UnlockManager;

/// The home screen: play, settings, and the bonus offer beside it.
class MenuHome : public AMenu {
public:
    Ref<Button> bPlay;
    Ref<Button> bSetting;
    Ref<BonusMenu> bonusMenu;

    void OnFirstFrame() override;
    void OnAfterUpdate() override;
    /// A line across the home screen (empty: none), for what keeps the game from playing.
    void ShowNotice(const std::string& text);

private:
    Ref<Text> _notice;
};

/// The in-game screen: back, skip, and the controls a level may hide.
class MenuGame : public AMenu {
public:
    Ref<Button> bBack;
    Ref<Button> bSkip;
    Ref<GameObject> Action1, Action2, Action3, Action4;
    std::vector<Ref<GameObject>> Arrows;
    Ref<GameObject> controllerButtonsContainer;

    void HideElements(Map* map);
    void OnFirstFrame() override;
};

class MenuWin : public AMenu {
public:
    Ref<Button> bNext;
    void OnFirstFrame() override;
};

class MenuLose : public AMenu {
public:
    Ref<Button> bRetry;
    Ref<Button> bSkip;
    void OnFirstFrame() override;
};

/// After a win with a gamepad still to earn: the progress towards it, then next.
class MenuUnlock : public AMenu {
public:
    Ref<UnlockManager> unlockManager;
    Ref<Button> bNext;
    Ref<Button> bLoseIt;
    Ref<Button> bUnlock;
    Ref<Button> bNextInstant;
    Ref<Image> iUnlockShadow;
    Ref<Image> iUnlock;
    Ref<Text> tPercent;

    void Display() override;
    void OnFirstFrame() override;

private:
    void UpdatePercent();
    TweenHandle _fill;
};

/// One tile of the gamepad progression row.
class UI_GamepadProgression : public QLBehaviour {
public:
    Ref<Image> icon;
    Ref<Image> bg;
    Ref<Image> lockIcon;
    Color unlockColor = Color::White();
    int level = 0;

    void Fill(float value);
    void Lock(bool isLock);
    TweenHandle fillTween;
};

/// The gamepad screen: progression tiles and the four special gamepads.
class MenuGamepad : public AMenu {
public:
    static inline const std::string newGamepad1 = "Special1";
    static inline const std::string newGamepad2 = "Special2";
    static inline const std::string newGamepad3 = "Special3";
    static inline const std::string newGamepad4 = "Special4";

    Ref<UnlockManager> _unlockManager;
    std::vector<Ref<UI_GamepadProgression>> _gamepads;
    Ref<Button> _closeButton;
    std::vector<Ref<Button>> _controllerButtons;

    void OnFirstFrame() override;
    void OnEnabled() override;

private:
    void UpdateTiles();
    float AnimateTile(UI_GamepadProgression& tile);
    void SetupSpecial(Button& button, const std::string& key);
    void SwitchTo(const std::string& key);
};

/// "Interstitial, then X": X runs once the advertisement has closed, or at once.
void InterstitialThen(QLBehaviour& from, std::function<void()> action);
/// "Rewarded, then X": X runs only when the advertisement was watched to the reward.
void RewardedThen(QLBehaviour& from, std::function<void()> action);
/// Makes the button call `action` on click, for as long as `owner` lives.
void OnClick(const Ref<Button>& button, QLBehaviour& owner, std::function<void()> action);

}  // namespace mn
