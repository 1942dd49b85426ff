/*
 * Keeps one table pairing each effect name with the function that synthesises it, and serves
 * names, clips and files from it. WriteEffects walks the names, has MakeEffect look each one up
 * and build its clip, then hands the WAV bytes to WriteWhole. An effect added to the table
 * therefore shows up in the names and the written files with no other change here.
 */
#include "tools/sfxgen/Effects.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "tools/sfxgen/EffectRecipes.h"

namespace mn::sfx {
namespace {

struct Recipe {
    std::string name;
    std::function<Buffer()> make;
};

// Every effect the game asks for by name; numbered families are a name plus 1..count.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> r;
        // `make` and `n` are captured by value because the stored lambdas outlive the loop.
        // family("Punch", 3, ...) adds Punch1 to Punch3, calling make(1) to make(3). The count
        // must stay within what the recipe accepts: Punch asserts 1..3.
        auto family = [&r](const std::string& stem, int count, Buffer (*make)(int)) {
            for (int n = 1; n <= count; ++n) r.push_back({stem + std::to_string(n), [make, n] { return make(n); }});
        };
        r.push_back({"ButtonPush", recipes::ButtonPush});
        r.push_back({"BigFootstep", recipes::BigFootstep});
        r.push_back({"BlackHole", recipes::BlackHole});
        r.push_back({"CrateBreak", recipes::CrateBreak});
        family("DeathMan", 11, recipes::DeathMan);
        r.push_back({"Explosion", recipes::Explosion});
        family("Footstep_Concrete", 4, recipes::FootstepConcrete);
        r.push_back({"Grow", recipes::Grow});
        r.push_back({"Jump", recipes::Jump});
        r.push_back({"Lose", recipes::Lose});
        r.push_back({"Meteor", recipes::Meteor});
        r.push_back({"MindControl", recipes::MindControl});
        r.push_back({"Mutation", recipes::Mutation});
        r.push_back({"Pickup", recipes::Pickup});
        family("Punch", 3, recipes::Punch);
        r.push_back({"Splash", recipes::Splash});
        family("SwordSwipe", 4, recipes::SwordSwipe);
        r.push_back({"Thunder", recipes::Thunder});
        r.push_back({"WallBreak", recipes::WallBreak});
        r.push_back({"Win", recipes::Win});
        return r;
    }();
    return recipes;
}

}  // namespace

Result<void> WriteWhole(const std::string& pathText, const std::string& bytes) {
    const std::filesystem::path path = pathText;
    // Write beside the target and rename over it: a game or test reading the folder while
    // another build regenerates it sees either the old file or the new one, never a torn one.
    std::filesystem::path temporary = path;
    // Extends the file name, so Win.wav becomes Win.wav.tmp in the same folder and the rename need
    // not cross file systems.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Error{temporary.string() + ": cannot be written"};
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Buffered bytes may only go out at close, so closing before the test lets a late failure,
        // such as a full disk, be reported. The destructor would drop it.
        out.close();
        if (!out) return Error{temporary.string() + ": cannot be written"};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Reusing `ec` overwrites the rename's reason; the returned message does not include it.
        std::filesystem::remove(temporary, ec);
        return Error{path.string() + ": cannot be replaced"};
    }
    return {};
}

const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : Recipes()) n.push_back(r.name);
        return n;
    }();
    return names;
}

Result<AudioClip> MakeEffect(const std::string& name) {
    // Names must match exactly, number included: "Punch1" is found, "Punch" is not. Samples are
    // synthesised again on each call.
    for (const Recipe& r : Recipes()) {
        if (r.name == name) return AudioClip(name, 1, SAMPLE_RATE, ToPcm(r.make()));
    }
    return Error{"unknown sound effect '" + name + "'"};
}

Result<std::vector<std::string>> WriteEffects(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder leaves `ec` clear, so it is accepted and its other files stay.
    if (ec || !std::filesystem::is_directory(folder))
        return Error{folder + ": cannot be created as a folder"};
    std::vector<std::string> written;
    for (const std::string& name : EffectNames()) {
        auto clip = MakeEffect(name);
        if (!clip) return clip.GetError();
        const std::filesystem::path path = std::filesystem::path(folder) / (name + ".wav");
        auto saved = WriteWhole(path.string(), clip->ToWavBytes());
        // The first failure ends the run. Files already replaced stay on disk, but their paths are
        // not returned.
        if (!saved) return saved.GetError();
        written.push_back(path.string());
    }
    return written;
}

}  // namespace mn::sfx
