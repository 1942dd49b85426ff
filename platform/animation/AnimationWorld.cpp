#include "platform/animation/AnimationWorld.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace mn {

AnimationWorld::AnimationWorld(Scene& scene) {
    scene.AddStageHook(FrameStage::Animation, [this](float dt) { Step(dt); });
}

void AnimationWorld::Add(Animator& animator) {
    const ObjectId id = animator.Id();
    if (std::find(_animators.begin(), _animators.end(), id) == _animators.end()) _animators.push_back(id);
}

size_t AnimationWorld::animatorCount() const {
    return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(),
                                             [](ObjectId id) { return Object::Find(id) != nullptr; }));
}

void AnimationWorld::Step(float deltaTime) {
    // Key-frame calls may create animators (they wait for the next frame) or destroy them.
    const size_t count = _animators.size();
    size_t gone = 0;
    for (size_t i = 0; i < count; ++i) {
        auto* animator = static_cast<Animator*>(Object::Find(_animators[i]));
        if (!animator) {
            ++gone;
            continue;
        }
        // An animator whose object is being destroyed makes no more calls: a hit landing from a
        // dying enemy's swing would otherwise still count.
        if (!animator->IsActiveAndEnabled() || animator->IsDestroyRequested()) continue;
        animator->Advance(deltaTime);
    }
    if (gone > 0) std::erase_if(_animators, [](ObjectId id) { return Object::Find(id) == nullptr; });
}

}  // namespace mn
