#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/HapticDevice.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/NullHaptics.h"
#include "services/ServicesConfig.h"

namespace mn {

class QLManager;
class Scene;

/// Services for headless tests of the game: while it lives, sounds and haptic pulses go to
/// recorders, there is no advertisement (every request answers at once, a rewarded one with
/// false), and the analytics go to `dataFolder` when one is given. Everything is put back
/// as it was when it goes.
///
///   RecordingServices services;
///   services.AddSilentEffects({"Jump", "Punch1"});
///   QLManager& ql = services.AddFacade(scene);
///   ... play ...
///   EXPECT_EQ(services.audio().Count("Jump"), 1);
class RecordingServices {
public:
    explicit RecordingServices(const std::string& dataFolder = "");
    ~RecordingServices();
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    NullAudio& audio() { return *_audio; }
    NullHaptics& haptics() { return *_haptics; }
    ServicesConfig& config() { return ServicesConfig::Current(); }

    /// The scene's facade: the current instance when there is one, else a new root object
    /// "QLManager" holding one.
    QLManager& AddFacade(Scene& scene);
    /// Makes each name a playable effect (a short silent clip), so a test does not depend on
    /// the sound files; real files are found as usual for names not given here.
    void AddSilentEffects(const std::vector<std::string>& names);

private:
    NullAudio* _audio;
    NullHaptics* _haptics;
    std::unique_ptr<AudioDevice> _previousAudio;
    std::unique_ptr<HapticDevice> _previousHaptics;
    ServicesConfig _previousConfig;
    bool _addedEffects = false;
};

}  // namespace mn
