#pragma once
#include <vector>

#include "bonuses/Bonus.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Enemy;
class LineRenderer;

/// While on, taking an enemy over also takes every enemy around it: each is tied to the
/// target by a line and obeys the same commands. Losing the target lets the group go.
class LaserLink : public Bonus {
public:
    /// One drawn tie between the target and a linked enemy.
    struct Link {
        Ref<Transform> start;
        Ref<Transform> end;
        /// The copy of the line template; destroyed when the links are removed.
        Ref<LineRenderer> line;

        /// Both ends 1.5 above their enemies; a link that lost an end is switched off.
        void UpdateLine() const;
    };

    /// Height above each enemy's position at which its line ends, world units.
    static constexpr float LINE_HEIGHT = 1.5f;

    /// An object with a two-point line; one copy per link.
    Ref<GameObject> _linePrefab;
    Gradient _lineColor;
    /// Radius of the search around the target, world units; colliders reaching into it count.
    float _detectionRadius = 30;

    void Activate() override;
    void Deactivate() override;
    void OnUpdate() override;

    /// The enemies linked to the current target (the target itself is not among them).
    const std::vector<Ref<Enemy>>& targets() const { return _targets; }
    const std::vector<Link>& links() const { return _links; }
    bool isActive() const { return _isActive; }

private:
    void AddLinks(Enemy* target);
    void RemoveLinks();
    void GrowUp();
    void TryInteract();
    void Jump(float force);
    void Slash();
    void Move(Vector3 dir);
    void StopMove();
    void UpdateTargets();
    void UpdateLinks();
    template <class F>
    void ForEachTarget(F&& call);

    std::vector<Ref<Enemy>> _targets;
    std::vector<Link> _links;
    /// Released in the air: let go again once they stand.
    std::vector<Ref<Enemy>> _landing;
    bool _isActive = false;
};

}  // namespace mn
