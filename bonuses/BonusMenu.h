#pragma once
#include <vector>

#include "core/AMenu.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace mn {

class Bonus;
class Button;
class Image;
class Text;

/// One entry of the bonus offer: the bonus's name and icon on a button.
class BonusButton : public QLBehaviour {
public:
    Ref<Button> bActivate;
    Ref<Text> tName;
    Ref<Image> iIcon;
    /// The bonus this entry stands for (not owned).
    Ref<Bonus> data;

    void Setup(Bonus* bonus);
    /// The button answers only while its bonus is not active.
    virtual void UpdateUI();
    /// Unlocks the entry's bonus for `persistence` plays (-1: for good).
    void UnlockBonus(int persistence = 2);

    virtual void SetupUI();
};

/// The bonus offer shown on the home screen. Declining starts the level.
class BonusMenu : public AMenu {
public:
    Ref<Button> bNoThanks;
    Ref<Transform> _content;
    Ref<GameObject> _pfBonusButton;
    /// The entries under `_content` after Display.
    std::vector<Ref<BonusButton>> bonusBtn;

    void Display() override;
    void Hide() override;
    void OnFirstFrame() override;

protected:
    virtual void SetupUI();
    /// A new entry for `bonus` under `_content`, in the template's interactable state.
    BonusButton* AddBonusBtn(Bonus* bonus);
    /// Spreads the entries evenly across `_content`, in the order made.
    void LayoutEntries();
    void CleanOldBonuses();
};

/// The home screen's bonus offer: up to two bonuses not active, each unlocked by a rewarded
/// advertisement. No offer on the first level or while any bonus is still active.
class BMReward : public BonusMenu {
public:
    /// Plays given by an unlock here (-1: for good).
    int persistence = 2;
    /// Seconds the no-thanks button takes to fade out after an unlock.
    static constexpr float NO_THANKS_FADE = 0.5f;

    void Display() override;
    void Hide() override;

protected:
    void SetupUI() override;

private:
    void OnClickBonus();
    void ShowPlay(bool show);

    TweenHandle _fade;
    float _noThanksAlpha = -1;
};

}  // namespace mn
