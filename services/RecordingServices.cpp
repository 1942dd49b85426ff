#include "services/RecordingServices.h"

#include "platform/audio/EffectClips.h"
#include "platform/scene/Scene.h"
#include "services/QLManager.h"

namespace mn {

RecordingServices::RecordingServices(const std::string& dataFolder) : _previousConfig(ServicesConfig::Current()) {
    auto audio = std::make_unique<NullAudio>();
    _audio = audio.get();
    _previousAudio = Audio::SetDevice(std::move(audio));
    auto haptics = std::make_unique<NullHaptics>();
    _haptics = haptics.get();
    _previousHaptics = Haptics::SetDevice(std::move(haptics));
    ServicesConfig& config = ServicesConfig::Current();
    config.ads = AdsMode::None;
    if (!dataFolder.empty()) config.dataFolder = dataFolder;
}

RecordingServices::~RecordingServices() {
    // Silent clips are dropped before the recorder goes, and with it the voices on them.
    if (_addedEffects) EffectClips::Shared().Clear();
    Audio::SetDevice(std::move(_previousAudio));
    Haptics::SetDevice(std::move(_previousHaptics));
    ServicesConfig::Current() = _previousConfig;
}

QLManager& RecordingServices::AddFacade(Scene& scene) {
    if (QLManager::instance) return *QLManager::instance;
    return *scene.CreateObject("QLManager")->AddComponent<QLManager>();
}

void RecordingServices::AddSilentEffects(const std::vector<std::string>& names) {
    _addedEffects = true;
    for (const std::string& name : names) {
        // A tenth of a second of silence: long enough to count as a voice for a few frames.
        EffectClips::Shared().Insert(name, AudioClip(name, 1, 22050, std::vector<int16_t>(2205, 0)));
    }
}

}  // namespace mn
