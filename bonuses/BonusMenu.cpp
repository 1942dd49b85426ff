#include "bonuses/BonusMenu.h"

#include "core/Game.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "progression/Menus.h"

namespace mn {

void BonusMenu::Display() {
    AMenu::Display();
    SetupUI();
}

void BonusMenu::Hide() {
    AMenu::Hide();
    CleanOldBonuses();
}

void BonusMenu::OnFirstFrame() {
    OnClick(bNoThanks, *this, [this] {
        InterstitialThen(*this, [this] {
            Hide();
            if (Game* g = game()) g->SetState(Game::States::Playing);
        });
    });
}

void BonusMenu::CleanOldBonuses() {
    Transform* content = _content.Get();
    if (!content) return;
    for (const auto& child : content->gameObject().children()) gameObject().scene()->Destroy(child.get());
}

void BMReward::Hide() {
    BonusMenu::Hide();
    if (Game* g = game(); g && g->menuHome.Alive() && g->menuHome->bPlay.Alive())
        g->menuHome->bPlay->gameObject().SetActive(true);
}

MN_REGISTER_TYPE(BonusMenu) {
    type.Base<AMenu>()
        .Field("bNoThanks", &BonusMenu::bNoThanks)
        .Field("_content", &BonusMenu::_content)
        .Field("_pfBonusButton", &BonusMenu::_pfBonusButton);
}
MN_REGISTER_TYPE(BMReward) { type.Base<BonusMenu>().Field("persistence", &BMReward::persistence); }

}  // namespace mn
