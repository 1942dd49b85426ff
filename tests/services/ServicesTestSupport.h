#pragma once
// The services tests' fixture: a scene holding the facade, recorders for sound and haptics,
// a resource root with two sound effects, scratch data folder, settings in memory.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "services/QLManager.h"
#include "services/RecordingServices.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace mn::test {

class ServicesFixture {
public:
    static constexpr float FRAME = 1.0f / 60;

    ServicesFixture() {
        SettingsStore::SetCurrent(SettingsStore::InMemory());
        effects.AddEffect("Jump");
        effects.AddEffect("Punch1");
        ql = &services.AddFacade(scene);
    }
    ~ServicesFixture() { SettingsStore::SetCurrent(nullptr); }

    /// Runs frames of FRAME real seconds until `seconds` have passed.
    void Step(float seconds) {
        const int frames = int(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) scene.RunFrame(FRAME);
    }

    ScratchFolder data;
    EffectsRoot effects;
    Scene scene;
    RecordingServices services{data.Path()};
    QLManager* ql = nullptr;
};

}  // namespace mn::test
