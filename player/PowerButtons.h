#pragma once
// The gamepad buttons of the powers: each turns a press into a Player power command and
// shows the press on the rig's model.
#include "player/Buttons.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace mn {

/// The meteor button: the model's button goes down, then, with a controlled enemy and at most
/// once per `_rate` seconds of game time, a volley of five meteors falls on it.
class BAction5 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action5; }
    /// A meteor (rigid body, trigger collider, MeteorBehaviour).
    Ref<GameObject> _meteorPrefab;
    /// Least seconds between two volleys.
    float _rate = 2;
    /// Game time of the last volley; 0 at first, so no volley in the first `_rate` seconds.
    float _launchTime = 0;

    void Action() override;
};

/// Turns the controlled enemy into an ally (model button 3).
class BAlly : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action3; }
    void Action() override;
};

/// Turns the controlled enemy into an ally (model button 4).
class BAlly2 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action4; }
    void Action() override;
};

/// Bursts the controlled enemy's head (model button 3).
class BExplodeHEad : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action3; }
    void Action() override;
};

/// Bursts the controlled enemy's head (model button 5).
class BExplosionHead : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action5; }
    void Action() override;
};

/// Raises the energy ball above the controlled enemy (model button 2).
class BGenkidama : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action2; }
    void Action() override;
};

/// Sends a shock wave from the controlled enemy (model button 6).
class BPulse2 : public BAction {
public:
    ButtonRole Role() const override { return ButtonRole::Action6; }
    void Action() override;
};

}  // namespace mn
