#include "enemies/AllyIA.h"

#include "enemies/Enemy.h"
#include "enemies/LevelFx.h"
#include "enemies/Powers.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

Enemy* AllyIA::target() const { return _target.Get(); }

void AllyIA::OnCreate() {
    QLBehaviour::OnCreate();
    _nav = GetComponent<NavMeshAgent>();
    _anim = GetComponent<Animator>();
    // Every enemy of the level as it stands now, in scene order; none are created later.
    _allEnemy.clear();
    if (GameObject* level = level_fx::LevelParent(*this))
        for (Enemy* e : level->GetComponentsInChildren<Enemy>(false)) _allEnemy.emplace_back(e);
}

void AllyIA::OnAfterUpdate() {
    NavMeshAgent* nav = _nav.Get();
    if (!_target.Alive()) {
        SearchTarget();
    } else if (nav) {
        nav->SetDestination(_target->transform().position());
    }
    if (Animator* anim = _anim.Get()) anim->SetFloat("Run", nav ? nav->velocity().Magnitude() : 0.0f);
}

void AllyIA::SearchTarget() {
    std::erase_if(_allEnemy, [](const Ref<Enemy>& e) { return !e.Alive(); });
    if (_allEnemy.empty()) return;
    Step* current = powers::CurrentStep(*this);
    Enemy* best = nullptr;
    float bestDistance = SEARCH_RANGE;
    const Vector3 here = transform().position();
    for (const Ref<Enemy>& ref : _allEnemy) {
        Enemy* e = ref.Get();
        // One that is being removed this frame (the enemy the ally replaces, one just killed)
        // is as good as gone.
        if (e->IsDestroyRequested()) continue;
        if (!current || e->hisStep() != current) continue;
        // Only enemies walking under their AI: not controlled, thrown or falling.
        Rigidbody* body = e->rb();
        if (!body || !body->isKinematic()) continue;
        const float d = Vector3::Distance(e->transform().position(), here);
        if (d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    _target = best;
}

void AllyIA::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag("Enemy")) return;
    Enemy* e = o.GetComponent<Enemy>();
    // The enemy the ally replaces still stands where the ally appears until the end of the
    // frame: it goes without a ragdoll or a cry, so it is not killed again here.
    if (!e || e->IsDestroyRequested()) return;
    e->Die(true, KILL_FORCE, transform().position());
}

MN_REGISTER_TYPE(AllyIA) { type.Base<QLBehaviour>(); }

}  // namespace mn
