#pragma once
#include "core/QLBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace mn {

class Collider;

/// A meteor dropped from the sky: falls at `_startSpeed`, and explodes on the first thing it
/// touches that is not another meteor, killing the enemies around it. Its object carries a
/// rigid body and a trigger collider.
class MeteorBehaviour : public QLBehaviour {
public:
    /// Initial falling speed, world units per second.
    float _startSpeed = 10;
    /// Explosion effect, copied where the meteor bursts.
    Ref<GameObject> _fxExplosion;

    /// Meteors in one volley, height above the target they fall from, spread of the others.
    static constexpr int VOLLEY_SIZE = 5;
    static constexpr float VOLLEY_HEIGHT = 20;
    static constexpr float VOLLEY_SPREAD = 4;
    /// Kill radius of the blast and the ejection force of its victims.
    static constexpr float BLAST_RADIUS = 3;
    static constexpr int BLAST_FORCE = 1000;
    /// Seconds an exploded meteor stays before it is removed.
    static constexpr float LINGER = 2;

    /// Drops a volley on `target`: five copies of `meteor`, unrotated, under `parent`, the first
    /// straight above the target and the others scattered within 4 units, 1 to 9 units higher.
    static void LaunchVolley(const Ref<GameObject>& meteor, const Vector3& target, GameObject* parent);

    bool exploded() const { return _exploded; }

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Explode();

    bool _exploded = false;
};

}  // namespace mn
