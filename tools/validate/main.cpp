// marionette-validate [ASSETS]: checks the game's resources and lists every problem.
#include <cstdio>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/resources/Resources.h"
#include "tools/validate/Validator.h"

// Takes the resource root from the single argument or a default lookup, runs the validator over
// it, and prints problems and a summary to stdout. Usage and bad-root messages go to stderr with
// exit code 2, even for --help.
int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fputs("usage: marionette-validate [ASSETS]\n", stderr);
        return 2;
    }
    const std::string root = argc == 2 ? argv[1] : mn::Resources::FindDefaultRoot(argv[0]);
    std::error_code ec;
    // With the error_code overload, a failed lookup yields false instead of throwing, so it ends
    // here too.
    if (root.empty() || !std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "marionette-validate: resource root '%s' not found\n", root.c_str());
        return 2;
    }
    mn::Log::SetLevel(mn::LogLevel::Error);
    mn::Validator validator(root);
    const auto problems = validator.Run();
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%d templates, %d maps checked: %zu problem%s\n", validator.templatesChecked(),
                validator.mapsChecked(), problems.size(), problems.size() == 1 ? "" : "s");
    // 1 means the checks ran and found problems, distinct from 2, where nothing was checked.
    return problems.empty() ? 0 : 1;
}
