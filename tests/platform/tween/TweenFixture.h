#pragma once
// A scene with one object to tween, stepped in frames of exactly representable length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace mn::test {

class TweenFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.125f;

    TweenFixture() { Random::Seed(7); }
    ~TweenFixture() override { Time::SetTimeScale(1); }

    /// Runs frames of FRAME seconds until `seconds` have passed.
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; ++i) scene.RunFrame(FRAME);
    }
    Vector3 Local() const { return mover.localPosition(); }
    float X() const { return mover.localPosition().x; }

    Scene scene;
    GameObject* object = scene.CreateObject("Mover");
    Transform& mover = object->transform();
    std::vector<std::string> journal;
};

}  // namespace mn::test
