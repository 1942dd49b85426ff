// The command line: every option with a value takes it next or after '=', flags take none,
// and the help lists what the README promises.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/base/Log.h"

namespace mn {
namespace {

// Tests command-line parsing and the two outputs of the log. The parsing tests go through
// ParseArgs, which builds an argument array like the one main receives and returns the parser's
// Result, so a test can read either the parsed fields or the error text. The help test only
// searches the usage text. The last test works on the log's static settings, so it sets the file
// and the console level itself before it writes a line.
Result<Options> ParseArgs(std::vector<std::string> args) {
    // The program name takes place 0, so even an empty list parses with a count of 1. It goes in
    // before any pointer is taken, because inserting moves the strings and would leave earlier
    // pointers dangling.
    args.insert(args.begin(), "marionette");
    std::vector<char*> argv;
    // The pointers lead into args, which this function owns by value, so they stay valid until
    // Parse has returned.
    for (std::string& a : args) argv.push_back(a.data());
    return Options::Parse(int(argv.size()), argv.data());
}

TEST(OptionsTest, EveryOptionWithAValueTakesItNextOrAfterAnEqualsSign) {
    struct Case {
        std::vector<std::string> spaced, joined;
    } cases[] = {
        {{"--frames", "5"}, {"--frames=5"}},         {{"--seed", "9"}, {"--seed=9"}},
        {{"--levels", "3"}, {"--levels=3"}},         {{"--level", "4"}, {"--level=4"}},
        {{"--gamepad", "3"}, {"--gamepad=3"}},
        {{"--data-dir", "d"}, {"--data-dir=d"}},     {{"--assets", "a"}, {"--assets=a"}},
        {{"--scene", "S"}, {"--scene=S"}},           {{"--input", "i.json"}, {"--input=i.json"}},
        {{"--record", "r.json"}, {"--record=r.json"}}, {{"--ads", "none"}, {"--ads=none"}},
        {{"--ab", "A,B"}, {"--ab=A,B"}},             {{"--log", "l.txt"}, {"--log=l.txt"}},
        {{"--size", "300x600"}, {"--size=300x600"}}, {{"--screenshot", "s.png"}, {"--screenshot=s.png"}},
        {{"--bot-bonuses", "decline"}, {"--bot-bonuses=decline"}}, {{"--bonus", "Bear:3"}, {"--bonus=Bear:3"}},
    };
    // Comparing the two results field by field shows that both spellings agree, not that the value
    // is right. A new option needs a row above and its field compared here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined[0]);
        auto a = ParseArgs(c.spaced), b = ParseArgs(c.joined);
        // These stop the test before a failed Result is dereferenced below.
        ASSERT_TRUE(a) << a.ErrorMessage();
        ASSERT_TRUE(b) << b.ErrorMessage();
        EXPECT_EQ(a->frames, b->frames);
        EXPECT_EQ(a->seed, b->seed);
        EXPECT_EQ(a->levels, b->levels);
        EXPECT_EQ(a->startLevel, b->startLevel);
        EXPECT_EQ(a->startGamepad, b->startGamepad);
        EXPECT_EQ(a->dataDir, b->dataDir);
        EXPECT_EQ(a->assets, b->assets);
        EXPECT_EQ(a->scene, b->scene);
        EXPECT_EQ(a->input, b->input);
        EXPECT_EQ(a->record, b->record);
        EXPECT_EQ(a->ads, b->ads);
        EXPECT_EQ(a->ab, b->ab);
        EXPECT_EQ(a->log, b->log);
        EXPECT_EQ(a->width, b->width);
        EXPECT_EQ(a->sizeGiven, b->sizeGiven);
        EXPECT_EQ(a->screenshot, b->screenshot);
        EXPECT_EQ(a->botTakesBonuses, b->botTakesBonuses);
        EXPECT_EQ(a->bonuses, b->bonuses);
    }
    // Pins a real value, since two results that both kept the default would also be equal.
    EXPECT_EQ(ParseArgs({"--frames=5"})->frames, 5);
    // A value that itself holds '=' keeps it.
    EXPECT_EQ(ParseArgs({"--data-dir=a=b"})->dataDir, "a=b");
}

TEST(OptionsTest, BadFormsAreRefusedWithTheOptionNamed) {
    // The refused forms are an empty value, text for a number, flags given a value, a word outside
    // the allowed set, a missing value and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames="}, {"--frames=x"}, {"--headless=1"}, {"--verbose=yes"}, {"--ads=maybe"}, {"--frames"}, {"--bogus"},
    };
    for (const auto& args : bad) {
        auto r = ParseArgs(args);
        EXPECT_FALSE(r) << args[0];
        if (!r) {
            // The name is what stands before '='. For "--frames=x" the sign is at index 8, which
            // leaves "--frames"; without a sign, find gives npos and substr keeps the whole word.
            EXPECT_NE(r.ErrorMessage().find(args[0].substr(0, args[0].find('='))), std::string::npos)
                << r.ErrorMessage();
        }
    }
    EXPECT_TRUE(ParseArgs({"-h"})->help);
    EXPECT_TRUE(ParseArgs({"--verbose"})->verbose);
    EXPECT_FALSE(ParseArgs({})->sizeGiven);
}

TEST(OptionsTest, TheHelpListsEveryOptionAndTheDataFolderVariable) {
    const std::string help = Options::Usage();
    // The comma in "-h," matters: a bare "-h" would also be found inside "--help" and
    // "--headless".
    for (const char* word : {"-h,", "--help", "--verbose", "--log", "MARIONETTE_DATA_DIR", "--frames=5", "--size",
                             "--data-dir", "--headless", "--screenshot", "--level", "--levels", "--gamepad", "--autoplay"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(OptionsTest, InformationLinesReachTheConsoleOnlyWhenAskedAndTheLogFileAlways) {
    const std::string file = ::testing::TempDir() + "options-test.log";
    // Lines left by an earlier run could otherwise satisfy the searches at the end.
    std::remove(file.c_str());
    ASSERT_TRUE(Log::SetFile(file));
    Log::SetConsoleLevel(LogLevel::Warning);  // the program's default
    ::testing::internal::CaptureStderr();
    Log::Info("INTERACT WITH: a crate");
    Log::Warning("a warning");
    Log::Error("an error");
    std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.find("INTERACT WITH"), std::string::npos);
    EXPECT_NE(console.find("a warning"), std::string::npos);
    EXPECT_NE(console.find("an error"), std::string::npos);

    // The first capture ended when its text was fetched, so the second holds only what is logged
    // from here on.
    Log::SetConsoleLevel(LogLevel::Info);  // --verbose
    ::testing::internal::CaptureStderr();
    Log::Info("bear activated");
    console = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("bear activated"), std::string::npos);
    Log::SetFile("");

    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("INTERACT WITH: a crate"), std::string::npos) << "the file has every line";
    EXPECT_NE(written.find("bear activated"), std::string::npos);
}

}  // namespace
}  // namespace mn
