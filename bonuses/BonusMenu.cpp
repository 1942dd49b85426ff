/*
 * Draws the home screen's bonus offer and turns a watched advertisement into an unlocked bonus.
 * Display clears the old entries, has BonusModule recompute which bonuses the map allows, then
 * lets the virtual SetupUI add entries under the content object. BMReward picks the bonuses at
 * random and swaps the offer with the home screen's Play button: Play is hidden while the offer is
 * open and returns when it hides or when the no-thanks button has faded out. The counters live in
 * BonusModule, so the entries ask it for their state.
 */
#include "bonuses/BonusMenu.h"

#include "bonuses/Bonus.h"
#include "bonuses/BonusModule.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "platform/math/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "progression/Menus.h"
#include "services/QLManager.h"

namespace mn {

// ---- one entry ---------------------------------------------------------------------------------

void BonusButton::Setup(Bonus* bonus) {
    data = bonus;
    SetupUI();
}

void BonusButton::SetupUI() {
    const Bonus* b = data.Get();
    if (!b) return;
    if (Text* t = tName.Get()) t->text = b->key;
    if (Image* i = iIcon.Get()) i->SetSprite(b->sprite);
}

// An entry without a bonus stays clickable, as there is nothing to be active.
void BonusButton::UpdateUI() {
    const Bonus* b = data.Get();
    if (Button* button = bActivate.Get()) button->SetInteractable(!(b && BonusModule::IsBonusActive(b->key)));
}

// The counter is set before UpdateUI reads it, so the button goes dead as soon as its bonus is
// active.
void BonusButton::UnlockBonus(int persistence) {
    if (const Bonus* b = data.Get()) BonusModule::UnlockBonus(b->key, persistence);
    UpdateUI();
}

// ---- the menu ----------------------------------------------------------------------------------

void BonusMenu::Display() {
    AMenu::Display();
    // The entries of an offer left on screen when play began (Play after a taken bonus hides
    // the home screen, not the offer) go before new ones are drawn.
    CleanOldBonuses();
    SetupUI();
    bonusBtn.clear();
    // Entries just cleaned can still be among the children, marked for destruction, and must not
    // be listed as part of the new offer.
    if (const Transform* content = _content.Get())
        for (BonusButton* b : content->gameObject().GetComponentsInChildren<BonusButton>(false))
            if (!b->gameObject().IsDestroyRequested()) bonusBtn.emplace_back(b);
}

void BonusMenu::Hide() {
    AMenu::Hide();
    CleanOldBonuses();
}

void BonusMenu::OnFirstFrame() {
    OnClick(bNoThanks, *this, [this] {
        // Hiding and starting the level are passed on as a continuation. Hide comes before the
        // state change, so the offer is already cleared when the listeners of Playing run.
        InterstitialThen(*this, [this] {
            Hide();
            if (Game* g = game()) g->SetState(Game::States::Playing);
        });
    });
}

void BonusMenu::SetupUI() { BonusModule::Reset(); }

BonusButton* BonusMenu::AddBonusBtn(Bonus* bonus) {
    Transform* content = _content.Get();
    const GameObject* original = _pfBonusButton.Get();
    Scene* scene = gameObject().scene();
    if (!content || !original || !scene) return nullptr;
    GameObject* copy = scene->Instantiate(*original, &content->gameObject());
    // Each entry answers to its own path ("Content/Meteor"), for recorded touches and the bot.
    if (bonus) copy->name = bonus->key;
    // The copy is switched on explicitly, so the template itself may be kept inactive.
    copy->SetActive(true);
    BonusButton* entry = copy->GetComponent<BonusButton>();
    if (!entry) return nullptr;
    entry->Setup(bonus);
    return entry;
}

void BonusMenu::LayoutEntries() {
    const Transform* content = _content.Get();
    if (!content) return;
    std::vector<UIRect*> rects;
    for (const auto& child : content->gameObject().children())
        if (!child->IsDestroyRequested())
            if (UIRect* r = child->GetComponent<UIRect>()) rects.push_back(r);
    // Children marked for destruction were left out above; counting them would leave gaps. With no
    // entries the loop does not run, so nothing is divided by 0.
    const float n = static_cast<float>(rects.size());
    for (size_t k = 0; k < rects.size(); ++k) {
        UIRect* r = rects[k];
        const Vector2 size = r->sizeDelta;
        // Each entry is centred in its own share of the width: two entries sit at 0.25 and 0.75, a
        // single one at 0.5.
        r->anchorMin = {(static_cast<float>(k) + 0.5f) / n, 0.5f};
        r->anchorMax = r->anchorMin;
        r->anchoredPosition = {0, 0};
        r->sizeDelta = size;
    }
}

void BonusMenu::CleanOldBonuses() {
    Transform* content = _content.Get();
    if (!content) return;
    // Goes through the live child list, so it depends on Destroy marking the child and leaving the
    // list unchanged for now. Everything under the content object goes, not just bonus entries.
    for (const auto& child : content->gameObject().children()) gameObject().scene()->Destroy(child.get());
}

// ---- the home screen's offer -------------------------------------------------------------------

void BMReward::ShowPlay(bool show) {
    if (Game* g = game(); g && g->menuHome.Alive() && g->menuHome->bPlay.Alive())
        g->menuHome->bPlay->gameObject().SetActive(show);
}

void BMReward::Display() {
    ShowPlay(false);
    if (Button* no = bNoThanks.Get()) {
        // A fade left over from the last offer is undone: the button is seen again.
        _fade.Kill();
        if (Image* i = no->gameObject().GetComponent<Image>()) {
            // The button's own alpha is read once, before any fade has touched it; -1 means not
            // read yet. Reading it again after a fade would give 0 and the button would stay
            // invisible.
            if (_noThanksAlpha < 0) _noThanksAlpha = i->alpha();
            i->SetAlpha(_noThanksAlpha);
        }
        if (Text* label = no->gameObject().GetComponentInChildren<Text>(true)) label->SetAlpha(1);
        no->gameObject().SetActive(true);
    }
    BonusMenu::Display();
    const DataManager* d = dataManager();
    // Checked after the base Display because that refreshes the allowed bonuses GetActiveBonuses
    // looks at. An unlock for 2 plays keeps the offer away after the first level ending (counter
    // 1) and lets it return after the second (0).
    if ((d && d->GetLevel() == 1) || !BonusModule::GetActiveBonuses().empty()) Hide();
}

void BMReward::Hide() {
    BonusMenu::Hide();
    ShowPlay(true);
}

void BMReward::SetupUI() {
    BonusMenu::SetupUI();
    // Must follow the base SetupUI, whose Reset decides which bonuses are allowed in this map.
    std::vector<Bonus*> candidates = BonusModule::GetInactiveBonuses();
    if (candidates.empty()) {
        Hide();
        return;
    }
    for (int pick = 0; pick < 2 && !candidates.empty(); ++pick) {
        const int r = Random::Range(0, static_cast<int>(candidates.size()));
        BonusButton* entry = AddBonusBtn(candidates[static_cast<size_t>(r)]);
        // A drawn bonus leaves the candidates, so the two entries differ. A draw that yields no
        // entry still uses up its turn.
        candidates.erase(candidates.begin() + r);
        if (!entry) continue;
        const Ref<BonusButton> self(entry);
        OnClick(entry->bActivate, *entry, [this, self] {
            QLManager* ql = qlManager();
            if (!ql) return;
            ql->adsManager.ShowRewarded([this, self](bool ok) {
                // The advertisement may end after the offer has been cleared, so the entry is
                // looked up again; without a reward or an entry nothing is unlocked.
                BonusButton* e = self.Get();
                if (!ok || !e) return;
                e->UnlockBonus(persistence);
                if (Button* b = e->bActivate.Get())
                    if (Image* i = b->gameObject().GetComponent<Image>()) i->SetColor(Color(0, 1, 0, 1));
                OnClickBonus();
            });
        });
    }
    // Comes after the loop because each position depends on the final number of entries.
    LayoutEntries();
}

void BMReward::OnClickBonus() {
    Button* no = bNoThanks.Get();
    // Once a fade has finished the button is inactive, so a later unlock from the same offer stops
    // here.
    if (!no || !no->gameObject().activeInHierarchy()) return;
    Image* image = no->gameObject().GetComponent<Image>();
    Text* label = no->gameObject().GetComponentInChildren<Text>(true);
    const Ref<Image> img(image);
    const Ref<Text> txt(label);
    const float from = image ? image->alpha() : 1;
    const Ref<BMReward> self(this);
    _fade = Tween::Float(
                [img] { return img.Alive() ? img->alpha() : 0.0f; },
                [img, txt, from](float a) {
                    if (Image* i = img.Get()) i->SetAlpha(a);
                    // The label fades in proportion to the button: starting from 0.8, a button
                    // alpha of 0.4 gives the label 0.5. A start of 0 is kept out of the division.
                    if (Text* t = txt.Get()) t->SetAlpha(from > 0 ? a / from : a);
                },
                0.0f, NO_THANKS_FADE)
                .SetEase(Ease::Linear)
                .SetTarget(no->gameObject().Id())
                .OnComplete([self] {
                    BMReward* m = self.Get();
                    if (!m) return;
                    // Play comes back only after the fade, so the two buttons are not shown
                    // together.
                    if (Button* b = m->bNoThanks.Get()) b->gameObject().SetActive(false);
                    m->ShowPlay(true);
                });
}

MN_REGISTER_TYPE(BonusButton) {
    type.Base<QLBehaviour>()
        .Field("bActivate", &BonusButton::bActivate)
        .Field("tName", &BonusButton::tName)
        .Field("iIcon", &BonusButton::iIcon)
        .Operation("UpdateUI", &BonusButton::UpdateUI);
}
MN_REGISTER_TYPE(BonusMenu) {
    type.Base<AMenu>()
        .Field("bNoThanks", &BonusMenu::bNoThanks)
        .Field("_content", &BonusMenu::_content)
        .Field("_pfBonusButton", &BonusMenu::_pfBonusButton);
}
MN_REGISTER_TYPE(BMReward) { type.Base<BonusMenu>().Field("persistence", &BMReward::persistence); }

}  // namespace mn
