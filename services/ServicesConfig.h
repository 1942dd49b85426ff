#pragma once
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace mn {

/// Whether advertisements can be shown: `None` behaves like a device with no advertisement
/// available (every request answers at once); `Simulated` shows a full-screen stand-in.
enum class AdsMode { None, Simulated };

/// How the local services behave, filled by the program from its command line before the
/// scene starts. Read when a service acts, so a change applies to the next request.
struct ServicesConfig {
    AdsMode ads = AdsMode::Simulated;
    /// Real seconds a simulated interstitial stays up unless closed.
    float interstitialSeconds = 3.0f;
    /// Real seconds a simulated rewarded advertisement must be watched to pay.
    float rewardedSeconds = 5.0f;
    /// Least real seconds between the end of one advertisement and the next interstitial, when
    /// the caller gives no delay of its own (delay < 0) and does not force it.
    float interstitialInterval = 30.0f;
    /// A/B test groups this player belongs to, besides those stored under "AB_GROUPS".
    std::vector<std::string> abGroups;
    /// Folder of analytics.jsonl; empty: the user's data folder (DataFolder::Resolve).
    std::string dataFolder;

    /// The configuration in use.
    static ServicesConfig& Current();

    static Result<AdsMode> ParseAdsMode(const std::string& text);
    /// Takes the services options out of a command line: `--ads none|simulated` and
    /// `--ab GROUP[,GROUP...]` (repeatable), into Current(). Returns the other arguments, in
    /// order, or an error naming the option that is wrong; then Current() is left as it was.
    static Result<std::vector<std::string>> TakeOptions(const std::vector<std::string>& args);
};

/// Splits "a, b,,c" into {"a", "b", "c"}: entries trimmed of blanks, empty ones dropped.
std::vector<std::string> SplitGroups(const std::string& list);

}  // namespace mn
