/*
 * Polls the X key on each update and, while a level is being played, destroys the living enemies
 * of its current step.
 */
#include "core/DevShortcuts.h"

#include "core/Game.h"
#include "core/Map.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

void DevShortcuts::OnUpdate() {
    Scene* scene = gameObject().scene();
    InputSystem* input = scene ? scene->FindService<InputSystem>() : nullptr;
    if (input && input->DevKeyDown('X')) ClearCurrentStep();
}

void DevShortcuts::ClearCurrentStep() {
    Game* g = game();
    Map* m = g ? g->map() : nullptr;
    // currentStep() asserts its index, so the range is tested first. The index is -1 before play
    // and equals steps.size() between the end of the last step and the win.
    if (!m || g->state() != Game::States::Playing || m->actualStep < 0 ||
        m->actualStep >= static_cast<int>(m->steps.size()))
        return;
    for (const auto& e : m->currentStep()->enemies)
        if (Enemy* enemy = e.Get()) gameObject().scene()->Destroy(&enemy->gameObject());
}

MN_REGISTER_TYPE(DevShortcuts) { type.Base<QLBehaviour>().Operation("ClearCurrentStep", &DevShortcuts::ClearCurrentStep); }

}  // namespace mn
