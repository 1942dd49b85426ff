#pragma once
// Shared pieces of the animation tests: a component that records the key-frame calls it
// receives, and a scene with one animated object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace mn::test {

/// Records every operation called on it by name, with the scaled time of the call.
class AnimationRecorder : public Behaviour {
public:
    struct Call {
        std::string operation;
        Argument argument;
        float time = 0;
    };
    std::vector<Call> calls;
    /// Set by tests: the "Vanish" key frame destroys the object at once, "Switch" plays this state.
    std::string switchTo;

    int Count(const std::string& operation) const {
        int n = 0;
        for (const Call& c : calls) n += c.operation == operation;
        return n;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.operation);
        return out;
    }

    void Hit() { Record("Hit"); }
    void Tick() { Record("Tick"); }
    void Amount(float v) { Record("Amount", v); }
    void Label(std::string s) { Record("Label", s); }
    void Vanish();
    void Switch();
    // Operations the shipped controllers call on the game's components.
    void Damage() { Record("Damage"); }
    void FootStep() { Record("FootStep"); }
    void ActivateWeaponColliders() { Record("ActivateWeaponColliders"); }
    void DeactivateWeaponColliders() { Record("DeactivateWeaponColliders"); }
    void SoundSwordSwipe() { Record("SoundSwordSwipe"); }
    void SoundPushButton() { Record("SoundPushButton"); }

private:
    void Record(const std::string& op, Argument a = {}) { calls.push_back({op, std::move(a), static_cast<float>(Time::time())}); }
};

/// A second receiver type sharing one operation name with the recorder.
class AnimationEcho : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

/// Parses a controller written in the test, failing the test when it does not parse.
std::shared_ptr<const AnimatorController> ParseController(const std::string& text,
                                                          const std::string& file = "Test.json");

/// One scene, one object "Actor" with an Animator and an AnimationRecorder.
class AnimationAnimator : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60;

    void SetUp() override;
    void TearDown() override { Time::SetTimeScale(1); }
    /// Puts a controller written in the test on the animator.
    void Use(const std::string& text);
    void UseJson(const nlohmann::json& document);
    /// Runs round(seconds / dt) frames of `dt`.
    void Run(float seconds, float dt = FRAME);

    Scene scene;
    GameObject* actor = nullptr;
    Animator* animator = nullptr;
    AnimationRecorder* recorder = nullptr;
};

}  // namespace mn::test
