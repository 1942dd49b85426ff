/*
 * Keeps the music in step with the game state, the music switch and the audio device by comparing
 * them on every update with what was last sent. The device is called only when the wanted loop or
 * the target volume differs from the remembered one. Those memories belong to one device and are
 * cleared when another takes its place.
 */
#include "core/GameMusic.h"

#include <map>
#include <memory>

#include "core/Game.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/TypeRegistry.h"
#include "services/SettingManager.h"

namespace mn {

namespace {
/// A fade of the switch: quick, but not a click.
constexpr float SWITCH_FADE = 0.3f;
}  // namespace

const AudioClip* GameMusic::Clip(const std::string& name) {
    // Clips stay for the whole run: the sound device holds them while they play.
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    const std::string path = Resources::Root() + "/" + FOLDER + "/" + name + ".wav";
    // A failed load leaves a null entry under this path, so later calls return null without
    // reading the file or logging again.
    auto [it, added] = clips.try_emplace(path);
    if (added) {
        auto loaded = AudioClip::LoadWav(path);
        if (loaded) it->second = std::make_unique<AudioClip>(std::move(loaded.Value()));
        else Log::Warning("music: " + loaded.ErrorMessage());
    }
    return it->second.get();
}

std::string GameMusic::Wanted() const {
    const Game* g = game();
    if (!g) return "";
    switch (g->state()) {
        case Game::States::None: return "";
        case Game::States::Playing: return PLAY;
        // Home, Lose and Win share one loop, so moving between them does not restart the music.
        default: return HOME;
    }
}

void GameMusic::OnUpdate() {
    AudioDevice& device = Audio::Device();
    if (&device != _device) {  // a new device (the window's speakers) starts from silence
        _device = &device;
        _playing.clear();
        // -1 is never a real target, so the volume is sent again to the new device, and without a
        // fade.
        _volume = -1;
    }
    const std::string wanted = Wanted();
    if (wanted != _playing) {
        device.PlayMusic(wanted.empty() ? nullptr : Clip(wanted), _playing.empty() ? 0.0f : fadeSeconds);
        // Remembered even if the clip was null, otherwise the request would be repeated every
        // frame.
        _playing = wanted;
    }
    const float target = SettingManager::IsMusicOn() ? volume : 0.0f;
    if (target != _volume) {
        // Switching the music off at volume 0.45 fades to 0 over 0.3 seconds; the loop itself
        // keeps its place in _playing.
        device.SetMusicVolume(target, _volume < 0 ? 0.0f : SWITCH_FADE);
        _volume = target;
    }
}

void GameMusic::OnDestroyed() {
    // Music is stopped only on the device this object started it on, not on one that has replaced
    // it.
    if (&Audio::Device() == _device && !_playing.empty()) Audio::Device().PlayMusic(nullptr, 0);
}

MN_REGISTER_TYPE(GameMusic) {
    type.Base<QLBehaviour>().Field("volume", &GameMusic::volume).Field("fadeSeconds", &GameMusic::fadeSeconds);
}

}  // namespace mn
