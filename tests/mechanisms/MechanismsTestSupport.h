#pragma once
// A small headless scene for the level mechanisms: objects built by hand (inactive until their
// fields are set, as a template would have them), the shipped mechanism templates, and a
// tracker that tells when a moving object set off and when it arrived.
#include <gtest/gtest.h>

#include <string>

#include "core/QLBehaviour.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace mn::test {

class MechanismsFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60;
    /// Timing slack: a tween may start moving one frame after it is asked to.
    static constexpr float SLACK = 2.5f * DT;

    void SetUp() override {
        Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
        Random::Seed(11);
        QLBehaviour::ClearRegistry();
    }
    void TearDown() override { QLBehaviour::ClearRegistry(); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.RunFrame(DT);
    }
    void Seconds(float s) { Frame(static_cast<int>(s / DT + 0.5f)); }

    GameObject* Object(const std::string& name, const Vector3& local = {}, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetLocalPosition(local);
        return o;
    }
    /// An inactive object: components added to it are created when it is activated.
    GameObject* Held(const std::string& name) {
        GameObject* o = Object(name);
        o->SetActive(false);
        return o;
    }

    GameObject* Spawn(const std::string& templatePath) {
        auto proto = Resources::LoadTemplate(templatePath);
        EXPECT_TRUE(proto) << proto.ErrorMessage();
        return proto ? scene.Instantiate(*proto.Value()) : nullptr;
    }

    struct Motion {
        float departure = -1;  ///< seconds until the object first moved
        float arrival = -1;    ///< seconds until it reached the target (-1: never)
    };
    /// Steps frames until `t` reaches `target` (local position) or `limit` seconds pass.
    Motion Track(const Transform& t, const Vector3& target, float limit) {
        Motion m;
        const Vector3 from = t.localPosition();
        float time = 0;
        while (time < limit) {
            Frame();
            time += DT;
            if (m.departure < 0 && Vector3::Distance(t.localPosition(), from) > 1e-5f) m.departure = time;
            if (Vector3::Distance(t.localPosition(), target) < 1e-4f) {
                m.arrival = time;
                break;
            }
        }
        return m;
    }

    Scene scene;
};

}  // namespace mn::test
