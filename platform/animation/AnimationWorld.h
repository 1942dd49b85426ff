#pragma once
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace mn {

class Animator;

/// The scene's animators, advanced together in the animation moment of every frame.
/// Created on first use by `scene.Service<AnimationWorld>()`; animators join when created.
class AnimationWorld : public SceneService {
public:
    explicit AnimationWorld(Scene& scene);

    /// Adds an animator (once); it is advanced while active and enabled, until destroyed.
    void Add(Animator& animator);
    /// Animators still alive, in the order they joined.
    size_t animatorCount() const;

private:
    void Step(float deltaTime);

    std::vector<ObjectId> _animators;
};

}  // namespace mn
