#pragma once
// Small helpers shared by the enemies and the hazards: where the level keeps what it leaves
// behind, copies of effect templates, sounds with the usual random pitch, delayed removal.
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace mn {

class QLBehaviour;

namespace level_fx {

/// The running level's object (the map's), parent of effects, ragdolls and pieces; null when
/// no level is loaded.
GameObject* LevelParent(const QLBehaviour& from);

/// A copy of `original` at a world placement, under `parent` (or at the root of the scene);
/// null when the template is not set.
GameObject* Spawn(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation,
                  GameObject* parent);

/// Plays a sound effect through the services facade at `volume`, pitch drawn in [0.8, 1.2],
/// with the usual 0.03 s repeat guard. Nothing without a facade.
void PlaySound(const QLBehaviour& from, const std::string& name, float volume = 1);

/// `prefix` followed by a number drawn uniformly from 1 to `count` ("Punch2").
std::string Numbered(const std::string& prefix, int count);

/// The death cry of an enemy: "DeathMan1" to "DeathMan11".
void PlayDeathCry(const QLBehaviour& from);

/// Removes `object` `seconds` from now (scaled game time), whatever becomes of the caller;
/// nothing happens if the object goes first.
void DestroyAfter(GameObject& object, float seconds);

}  // namespace level_fx
}  // namespace mn
