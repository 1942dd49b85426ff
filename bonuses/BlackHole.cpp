/*
 * Opens a black hole at the controlled enemy on the extra action and runs the hole until it is
 * gone. While the bonus is on, a press reaches SpawnHole, which places the prefab. The hole then
 * runs on timers and tweens started on its first frame, and its trigger catches enemies. Callbacks
 * look their objects up again through Refs, since hole and enemy can go at different times.
 */
#include "bonuses/BlackHole.h"

#include <algorithm>

#include "bonuses/ExtraAction.h"
#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "player/Player.h"

namespace mn {

void BlackHole::Activate() { extra_action::Bind(*this, &BlackHole::SpawnHole); }
void BlackHole::Deactivate() { extra_action::Unbind(*this, &BlackHole::SpawnHole); }

void BlackHole::SpawnHole() {
    Player* p = player();
    Enemy* target = p ? p->Target() : nullptr;
    if (!target) return;
    // Pressing again while the same enemy is controlled opens nothing; just the latest target is
    // remembered.
    if (_currentTarget.Get() == &target->transform()) return;
    _currentTarget = &target->transform();
    level_fx::Spawn(_blackHolePrefab, target->transform().position(), Quaternion::Identity(),
                    level_fx::LevelParent(*this));
}

void BlackHoleBehaviour::OnFirstFrame() {
    transform().SetLocalScale(Vector3::Zero());
    _collider = GetComponent<Collider>();
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    InvokeCallback(ARM_TIME, [this] {
        if (Collider* c = _collider.Get()) c->SetEnabled(true);
    });
    InvokeCallback(SOUND_TIME, [this] { level_fx::PlaySound(*this, "BlackHole", 1); });
    const Ref<BlackHoleBehaviour> self(this);
    // The collider is on from 0.2 s to 3.2 s (grow 3, shrink 0.2), and the object goes at 5.2 s.
    Tween::Scale(transform(), GROW_SIZE, GROW_TIME).OnComplete([self] {
        if (BlackHoleBehaviour* h = self.Get())
            Tween::Scale(h->transform(), 0.0f, SHRINK_TIME).OnComplete([self] {
                if (BlackHoleBehaviour* hole = self.Get()) hole->Close();
            });
    });
}

void BlackHoleBehaviour::Close() {
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    level_fx::DestroyAfter(gameObject(), LINGER);
}

void BlackHoleBehaviour::OnTriggerEnter(Collider& other) {
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e) return;
    // Once caught an enemy is on its way in: touching again starts nothing new.
    const Ref<Enemy> victim(e);
    if (std::find(_swallowed.begin(), _swallowed.end(), victim) != _swallowed.end()) return;
    std::erase_if(_swallowed, [](const Ref<Enemy>& s) { return !s.Alive(); });
    _swallowed.push_back(victim);
    // Copied by value, so a catch can finish without the hole.
    const Vector3 centre = transform().position();
    Transform& t = e->transform();
    Tween::Scale(t, 0.0f, SWALLOW_TIME).OnComplete([victim, centre] {
        if (Enemy* v = victim.Get()) v->Die(false, 0, centre);
    });
    // Same duration as the shrink, so the enemy reaches the centre as its scale reaches 0.
    Tween::MovePosition(t, centre, SWALLOW_TIME);
    // Half a turn each 0.25 s: six half turns during the 1.5 s swallow.
    Tween::Rotate(t, t.eulerAngles() + Vector3(0, 180, 0), SPIN_TIME, RotateMode::Shortest)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}

MN_REGISTER_TYPE(BlackHole) {
    type.Base<Bonus>().Field("_blackHolePrefab", &BlackHole::_blackHolePrefab).Operation("SpawnHole", &BlackHole::SpawnHole);
}
MN_REGISTER_TYPE(BlackHoleBehaviour) { type.Base<QLBehaviour>(); }

}  // namespace mn
