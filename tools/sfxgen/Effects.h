#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Result.h"

// The game's sound effects, each synthesised from scratch: oscillators, filtered noise,
// envelopes and pitch sweeps. The same program always produces the same samples.
namespace mn::sfx {

/// Names of every effect the game plays, in a fixed order (file names without ".wav").
const std::vector<std::string>& EffectNames();

/// Synthesises effect `name` as a 16-bit mono clip named `name`; an error for an unknown name.
Result<AudioClip> MakeEffect(const std::string& name);

/// Writes every effect as `<folder>/<name>.wav`, creating the folder when missing. Each file is
/// replaced whole (written beside it, then renamed), so a reader never sees half a file.
/// Returns the paths written; the error names the file or folder that failed.
Result<std::vector<std::string>> WriteEffects(const std::string& folder);

/// Writes `bytes` as the file `path`, beside it first and then renamed over it.
Result<void> WriteWhole(const std::string& path, const std::string& bytes);

}  // namespace mn::sfx
