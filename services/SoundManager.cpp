/*
 * Passes an effect request through the player's switch, the repeat guard, the clip lookup and a
 * number check, then plays it. Acceptance is recorded after the last check, so a failed request
 * doesn't hold back the next.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/EffectClips.h"
#include "platform/base/Log.h"
#include "services/SettingManager.h"

namespace mn {
namespace {
// Bounds a mixer can honour; outside them a request is a mistake, not a sound.
constexpr float MIN_PITCH = 0.05f;
constexpr float MAX_PITCH = 20.0f;
}  // namespace

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key,
                              float delta) {
    if (!SettingManager::IsSoundOn()) return;
    // The separator keeps song "ab" with key "c" apart from song "a" with key "bc".
    const std::string guardKey = song + '\x1f' + key;
    if (_guard.IsRepeat(guardKey, delta)) return;

    const AudioClip* clip = EffectClips::Shared().Find(song);
    if (!clip) {
        Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }
    // NaN would slip through the limits applied below.
    if (!std::isfinite(volume) || !std::isfinite(pitch)) {
        Log::Warning("[SOUNDMANAGER] " + song + ": volume and pitch must be finite numbers");
        return;
    }
    _guard.Accept(guardKey);
    Audio::Device().Play(*clip, std::max(volume, 0.0f), std::clamp(pitch, MIN_PITCH, MAX_PITCH));
}

}  // namespace mn
