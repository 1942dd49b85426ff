#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Result.h"

// The game's two music loops, composed and synthesised here: a calm one for the home screen
// and a driving one for play. Each loops seamlessly: a note ringing past the end comes back in
// at the start. The same program always produces the same samples.
namespace mn::sfx {

/// "HomeLoop" and "PlayLoop" (file names without ".wav").
const std::vector<std::string>& MusicNames();
/// Sample rate of the music, in Hz.
constexpr int MUSIC_SAMPLE_RATE = 22050;

/// Synthesises loop `name` as a 16-bit mono clip; an error for an unknown name.
Result<AudioClip> MakeMusic(const std::string& name);
/// Writes every loop as `<folder>/<name>.wav` (the folder is made when missing); the paths written.
Result<std::vector<std::string>> WriteMusic(const std::string& folder);

}  // namespace mn::sfx
