#pragma once
#include "core/AMenu.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Button;

/// The bonus offer shown beside the home screen. Declining starts the level.
class BonusMenu : public AMenu {
public:
    Ref<Button> bNoThanks;
    Ref<Transform> _content;
    Ref<GameObject> _pfBonusButton;

    void Display() override;
    void Hide() override;
    void OnFirstFrame() override;

protected:
    virtual void SetupUI() {}
    void CleanOldBonuses();
};

/// The home screen's bonus offer, unlocked by a rewarded advertisement.
class BMReward : public BonusMenu {
public:
    int persistence = 2;
    void Hide() override;
};

}  // namespace mn
