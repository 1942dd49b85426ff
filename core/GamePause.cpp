/*
 * Pauses and resumes by changing the clock and the audio device together, with Time::paused() as
 * the only record of the state. No separate flag exists that could disagree with the clock.
 */
#include "core/GamePause.h"

#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"

namespace mn {

const char* CauseName(GamePause::Cause cause) {
    switch (cause) {
        case GamePause::Cause::Player: return "the pause button";
        case GamePause::Cause::FocusLost: return "the window lost focus";
        case GamePause::Cause::Minimised: return "the window was minimised";
        case GamePause::Cause::Background: return "the game went to the background";
    }
    return "";
}

void GamePause::Pause(Cause cause) {
    // A second cause returns here, so the log names the first one, and a single Resume ends the
    // pause.
    if (Time::paused()) return;
    Time::SetPaused(true);
    Audio::Device().SetHeld(true);
    Log::Info(std::string("paused: ") + CauseName(cause));
}

void GamePause::Resume() {
    if (!Time::paused()) return;
    Time::SetPaused(false);
    Audio::Device().SetHeld(false);
    Log::Info("resumed");
}

bool GamePause::IsPaused() { return Time::paused(); }

}  // namespace mn
