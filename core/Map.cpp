/*
 * Runs a level as a chain of steps. Entering Playing moves actualStep from -1 to 0 and calls
 * NextStep, which activates that step: the rig jumps to it and its enemies wake on landing. When a
 * step has no living enemies, CheckEndStep lets EndStep advance the index and schedule NextStep
 * again. An index past the last step wins the game. Map and Step share actualStep, and steps reach
 * it through Game::map(), so the running level must be the one registered there.
 */
#include "core/Map.h"

#include "core/Step.h"
#include "enemies/Enemy.h"
#include "player/Character.h"
#include "player/Player.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "progression/Menus.h"

namespace mn {

// Callers must check the range first; the result can still be null if the step object has been
// destroyed.
Step* Map::currentStep() const {
    MN_ASSERT(actualStep >= 0 && actualStep < static_cast<int>(steps.size()), "no running step");
    return steps[static_cast<size_t>(actualStep)].Get();
}

void Map::OnCreate() {
    QLBehaviour::OnCreate();
    steps.clear();
    if (Transform* parent = stepsParent.Get()) {
        for (Step* s : parent->gameObject().GetComponentsInChildren<Step>(false)) steps.emplace_back(s);
    }
    if (Game* g = game()) g->onStateChange.AddListener(this, &Map::OnGameState);
}

void Map::OnFirstFrame() { SetupCharacter(); }

void Map::SetupCharacter() {
    Player* p = player();
    Character* rig = p ? p->character() : nullptr;
    if (!rig || steps.empty() || !steps[0].Alive()) return;
    const Transform& first = steps[0]->transform();
    // The rig starts one unit along z from where Activation will land it: for a step at (0, 0, 10)
    // it waits at (0, 1.5, 11) and jumps to (0, 1.5, 10).
    rig->transform().SetPosition(first.position() + Vector3(0, 1.5f, 1));
    rig->transform().SetRotation(first.rotation());
    // The default of -1 fails this test and shows no hint.
    if (activeCharacterCTA >= 0 && activeCharacterCTA < static_cast<int>(rig->CTAs.size())) {
        if (GameObject* hint = rig->CTAs[static_cast<size_t>(activeCharacterCTA)].Get()) hint->SetActive(true);
    }
}

// The argument is ignored because SetState has already stored the new state when it raises the
// event.
void Map::OnGameState(Game::States) {
    Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    if (AnyHideFlag()) {
        if (g->menuGame.Alive()) g->menuGame->HideElements(this);
        // The touch controls live on the gamepad rig, so the rig hides them too.
        if (Player* p = player(); p && p->character()) p->character()->HideElements(this);
    }
    ++actualStep;
    NextStep();
}

void Map::NextStep() {
    // With three steps, indices 0 to 2 activate a step and 3 falls through to the win.
    if (actualStep >= 0 && actualStep <= static_cast<int>(steps.size()) - 1) {
        if (Step* s = steps[static_cast<size_t>(actualStep)].Get()) s->Activation();
        return;
    }
    Game* g = game();
    // EndStep calls this after a delay, and a level lost in the meantime must not turn into a win.
    if (g && g->state() == Game::States::Playing) g->SetState(Game::States::Win);
}

void Map::ResetLookAt() {
    for (auto& s : steps)
        if (s.Alive()) s->ResetEnemyLookAt();
}

// ---- Step --------------------------------------------------------------------------------

void Step::OnCreate() {
    QLBehaviour::OnCreate();
    enemies.clear();
    for (Enemy* e : gameObject().GetComponentsInChildren<Enemy>(false)) {
        enemies.emplace_back(e);
        e->SetHisStep(this);
    }
}

bool Step::IsCurrent() const {
    Game* g = game();
    Map* m = g ? g->map() : nullptr;
    if (!m || m->actualStep < 0 || m->actualStep >= static_cast<int>(m->steps.size())) return false;
    return m->steps[static_cast<size_t>(m->actualStep)].Get() == this;
}

// The player is disabled for the length of the jump and enabled again on landing. The target comes
// from actualStep rather than from this step, so the index must be valid, as NextStep ensures.
void Step::Activation() {
    Player* p = player();
    if (p) p->SetEnabled(false);
    Game* g = game();
    Map* m = g ? g->map() : nullptr;
    Character* rig = p ? p->character() : nullptr;
    if (!m || !rig) return;
    const Vector3 target = m->steps[static_cast<size_t>(m->actualStep)]->transform().position() + Vector3(0, 1.5f, 0);
    // The level can be replaced during the jump; a Ref then reads empty in the callback, where a
    // raw pointer would dangle.
    Ref<Step> self(this);
    Tween::Jump(rig->transform(), target, jumpPower, jumpNb, jumpDuration, false).OnComplete([self] {
        Step* s = self.Get();
        if (!s) return;
        // Enemies that disappeared before the landing are dropped here, which may end the step at
        // once.
        s->CheckEndStep();
        // Copy: an enemy woken here may already leave the list.
        const std::vector<Ref<Enemy>> list = s->enemies;
        for (const auto& e : list) {
            if (Enemy* enemy = e.Get()) enemy->Activation();
            if (Player* pl = s->player()) pl->SetEnabled(true);
        }
    });
}

void Step::CheckEndStep() {
    // Enemies gone while the level was not being played (behind the home screen) left the
    // list without being taken off it.
    std::erase_if(enemies, [](const Ref<Enemy>& e) { return !e.Alive(); });
    // EndStep moves the index on, so IsCurrent is false for a finished step and repeated calls
    // cannot advance the level twice. A step emptied before its turn also waits until it is
    // current.
    if (enemies.empty() && IsCurrent()) EndStep();
}

void Step::EndStep() {
    Game* g = game();
    Map* m = g ? g->map() : nullptr;
    if (!m) return;
    // The index moves now but the next step starts later, so no enemy list belongs to the old
    // step's turn during the delay.
    m->actualStep += 1;
    m->Invoke("NextStep", 1.0f);
}

void Step::ResetEnemyLookAt() {
    for (auto& e : enemies)
        if (Enemy* enemy = e.Get()) enemy->ResetLookAt();
}

// This only shortens the list; ending the step is left to CheckEndStep.
void Step::RemoveEnemy(const Enemy* enemy) {
    std::erase_if(enemies, [enemy](const Ref<Enemy>& e) { return e.Get() == enemy || !e.Alive(); });
}

// EndStep passes the name "NextStep" to Invoke as a string, so keep it equal to the operation name
// here.
MN_REGISTER_TYPE(Map) {
    type.Base<QLBehaviour>()
        .Field("stepsParent", &Map::stepsParent)
        .Field("hideAction1", &Map::hideAction1)
        .Field("hideAction2", &Map::hideAction2)
        .Field("hideAction3", &Map::hideAction3)
        .Field("hideAction4", &Map::hideAction4)
        .Field("hideArrows", &Map::hideArrows)
        .Field("activeCharacterCTA", &Map::activeCharacterCTA)
        .Operation("NextStep", &Map::NextStep)
        .Operation("UpgradeStep", &Map::UpgradeStep)
        .Operation("ResetLookAt", &Map::ResetLookAt);
}

MN_REGISTER_TYPE(Step) {
    type.Base<QLBehaviour>()
        .Field("jumpPower", &Step::jumpPower)
        .Field("jumpDuration", &Step::jumpDuration)
        .Field("jumpNb", &Step::jumpNb)
        .Operation("Activation", &Step::Activation)
        .Operation("CheckEndStep", &Step::CheckEndStep)
        .Operation("ResetEnemyLookAt", &Step::ResetEnemyLookAt);
}

}  // namespace mn
