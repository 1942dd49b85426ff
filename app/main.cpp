/*
 * Parses the command line, prepares the app and runs it; the run's result is the exit code, while
 * bad options or a failed preparation give 2 and help gives 0.
 */
#include <cstdio>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    auto options = mn::Options::Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "marionette: %s\n(try --help)\n", options.ErrorMessage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(mn::Options::Usage(), stdout);
        return 0;
    }
    mn::App app(std::move(options.Value()));
    if (auto r = app.Prepare(); !r) {
        std::fprintf(stderr, "marionette: %s\n", r.ErrorMessage().c_str());
        return 2;
    }
    return app.Run();
}
