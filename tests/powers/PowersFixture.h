#pragma once
// The main scene in play, with enemies of our own made members of the level's steps, in quiet
// corners of the arena far from the level.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/player/PlayerFixture.h"

#include "enemies/AllyIA.h"
#include "enemies/Powers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace mn::test {

class PowersFixture : public PlayerFixture {
protected:
    /// Behind the rig (out of the laser's reach): where most scenes of these tests play.
    static inline const Vector3 BEHIND = ARENA + Vector3(0, -1, -60);

    GameObject& level() { return map()->gameObject(); }
    Step* StepAt(int i) { return map()->steps[static_cast<size_t>(i)].Get(); }

    /// A static floor whose top is at `top`, 40 units square, on the ground layer.
    GameObject* Floor(Vector3 top) {
        GameObject* o = scene->CreateObject("Floor");
        o->layer = Layers::FromName("Ground");
        o->transform().SetPosition(top - Vector3(0, 0.5f, 0));
        o->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        return o;
    }

    /// An enemy under the level standing at `feet`, member of step `step` (-1: of none), with a
    /// weightless 1 kg body in navigation mode (kinematic), `colliders` colliders on its own
    /// object, a look point (child 0) and a model (child 1). Off a floor it drops into physics
    /// mode by itself, as any enemy in the air does. Runs three frames.
    Enemy* Foe(const std::string& name, Vector3 feet, int step = 0, int colliders = 1) {
        GameObject* o = scene->CreateObject(name, &level());
        o->tag = "Enemy";
        o->layer = Layers::FromName("Enemy");
        o->transform().SetPosition(feet);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetKinematic(true);
        body->SetConstraints(RigidbodyConstraints::FREEZE_ROTATION);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        for (int i = 1; i < colliders; ++i) {
            auto* extra = o->AddComponent<SphereCollider>();
            extra->SetCenter({0, 1.6f, 0});
            extra->SetRadius(0.3f);
        }
        GameObject* look = scene->CreateObject("Look", o);
        look->transform().SetLocalPosition({0, 1.2f, 0});
        scene->CreateObject("Model", o);
        auto* enemy = o->AddComponent<Enemy>();
        enemy->lookPoint = &look->transform();
        enemy->mask = Layers::Mask({"Ground"});
        if (step >= 0) Join(enemy, step);
        _foes.emplace_back(enemy);
        // A new kinematic body reads, during its first fixed step, as moving by its collider's
        // centre offset (50 m/s up here); held in navigation mode until a later step has
        // settled it, the enemy does not carry that speed into physics mode.
        // It may die in those frames (placed in a blast or against a spike ball): read it
        // through a handle, and return null then.
        Ref<Enemy> held(enemy);
        enemy->sitting = true;
        Frame(3);
        if (Enemy* alive = held.Get()) alive->sitting = false;
        return held.Get();
    }

    /// Makes `enemy` a member of step `step`, as the level does when it is built.
    void Join(Enemy* enemy, int step) {
        Step* s = StepAt(step);
        s->enemies.emplace_back(enemy);
        enemy->SetHisStep(s);
    }

    /// Removes the level's own enemies of step `step` (ours stay, so the step goes on).
    void RemoveLevelEnemies(int step) {
        for (const auto& e : StepAt(step)->enemies)
            if (e.Alive() && std::find(_foes.begin(), _foes.end(), e) == _foes.end()) scene->Destroy(&e->gameObject());
        Frame();
    }

    /// Loads a shipped template (the effect a field of the enemy template names).
    GameObject* Template(const std::string& path) {
        auto t = Resources::LoadTemplate(path);
        EXPECT_TRUE(t) << t.ErrorMessage();
        return t ? t.Value() : nullptr;
    }

    /// An empty object under the level at `at` carrying a component of type T.
    template <class T>
    T* Effect(Vector3 at) {
        GameObject* o = scene->CreateObject("Effect", &level());
        o->transform().SetPosition(at);
        return o->AddComponent<T>();
    }

    template <class T>
    int Count() {
        return static_cast<int>(scene->FindComponents<T>(false).size());
    }

    static bool Gone(const Ref<Enemy>& e) { return !e.Alive(); }

private:
    std::vector<Ref<Enemy>> _foes;
};

}  // namespace mn::test
