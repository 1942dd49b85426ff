#pragma once
// A small headless physics scene for the tests: objects with bodies and colliders, stepped one
// fixed step per frame, and a component that records every contact it is told about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace mn::test {

/// Records contacts as "label:kind:other-object" lines, and keeps the collisions received.
class ContactLog : public Behaviour {
public:
    std::string label = "log";
    std::vector<std::string>* journal = nullptr;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Note("collide", *c.collider);
    }
    int Count(const std::string& kind) const {
        int n = 0;
        if (journal)
            for (const auto& line : *journal)
                if (line.rfind(label + ":" + kind + ":", 0) == 0) ++n;
        return n;
    }

private:
    void Note(const char* kind, Collider& other) {
        if (journal) journal->push_back(label + ":" + kind + ":" + other.gameObject().name);
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    PhysicsWorld& World() { return scene.Service<PhysicsWorld>(); }
    /// Runs frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(STEP);
    }
    void Seconds(float s) { Steps(static_cast<int>(s / STEP + 0.5f)); }

    GameObject* Object(const std::string& name, const Vector3& position = {}, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    /// A static 40 x 1 x 40 box whose top is at y = 0.
    BoxCollider* Floor(const std::string& name = "floor") {
        auto* box = Object(name, {0, -0.5f, 0})->AddComponent<BoxCollider>();
        box->SetSize({40, 1, 40});
        return box;
    }
    template <class C>
    C* Add(GameObject* o) {
        return o->AddComponent<C>();
    }
    ContactLog* Log(GameObject* o, const std::string& label) {
        auto* log = o->AddComponent<ContactLog>();
        log->label = label;
        log->journal = &journal;
        return log;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : journal)
            if (l == line) ++n;
        return n;
    }

    std::vector<std::string> journal;  // outlives the scene, which may still report as it goes
    Scene scene;
};

}  // namespace mn::test
