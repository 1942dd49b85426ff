#pragma once
#include "bonuses/Bonus.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace mn {

class Enemy;

/// On the extra action: 0.25 s after a press, bolts kill the controlled enemy and every enemy
/// of the step around it. At most one launch every `_rate` seconds of game time.
class Lightning : public Bonus {
public:
    static constexpr float STRIKE_DELAY = 0.25f;
    static constexpr int STRIKE_FORCE = 500;
    static constexpr float BOLT_HEIGHT = 1.5f;

    /// The bolt effect; one copy per enemy struck.
    Ref<GameObject> _fxLightning;
    float _rate = 2;
    float _detectionRadius = 10;

    void Activate() override;
    void Deactivate() override;
    void LaunchLightning();

    float launchTime() const { return _launchTime; }

private:
    void Strike();
    void DoLightning(Enemy& enemy, const Vector3& dir, const Vector3& source);

    float _launchTime = 0;
};

/// On the extra action: five meteors fall on the controlled enemy. At most one volley every
/// `_rate` seconds of game time.
class Meteor : public Bonus {
public:
    /// A falling meteor (rigid body, trigger collider, MeteorBehaviour).
    Ref<GameObject> _meteorPrefab;
    float _rate = 2;

    void Activate() override;
    void Deactivate() override;
    void LaunchMeteor();

private:
    float _launchTime = 0;
};

}  // namespace mn
