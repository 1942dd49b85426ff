#pragma once
#include <vector>

#include "core/Game.h"
#include "core/QLBehaviour.h"
#include "platform/scene/Transform.h"

namespace mn {

class Step;

/// A level: an ordered list of steps of enemies, run one after another during play.
class Map : public QLBehaviour {
public:
    Ref<Transform> stepsParent;
    std::vector<Ref<Step>> steps;
    bool hideAction1 = false;
    bool hideAction2 = false;
    bool hideAction3 = false;
    bool hideAction4 = false;
    bool hideArrows = false;
    int activeCharacterCTA = -1;
    int actualStep = -1;

    /// The running step; only valid while actualStep indexes the list.
    Step* currentStep() const;
    bool AnyHideFlag() const { return hideAction1 || hideAction2 || hideAction3 || hideAction4 || hideArrows; }

    /// Runs the step at actualStep, or ends the level after the last one.
    void NextStep();
    void UpgradeStep() { ++actualStep; }
    void ResetLookAt();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void OnGameState(Game::States);
    void SetupCharacter();
};

}  // namespace mn
