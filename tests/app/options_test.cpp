#include "app/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_dir.h"

namespace rubout::app {
namespace {

namespace fs = std::filesystem;

struct Parsed {
    ParsedOptions result;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "rubout");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ParsedOptions result = ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    return {std::move(result), out.str(), err.str()};
}

TEST(Options, ReadsEveryFlag) {
    Parsed p = Parse({"--headless", "--data-dir", "/tmp/d", "--seed", "18446744073709551615", "--script",
                      "s.json", "--frames", "5"});
    ASSERT_TRUE(p.result.options) << p.err;
    const Options& o = *p.result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, fs::path("/tmp/d"));
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.script, fs::path("s.json"));
    EXPECT_EQ(o.frames, 5u);
}

TEST(Options, HeadlessRunsRepeatUnlessSeededWhileWindowRunsVary) {
    Parsed headless = Parse({"--headless"});
    ASSERT_TRUE(headless.result.options);
    EXPECT_EQ(headless.result.options->seed, 1u);
    EXPECT_FALSE(headless.result.options->script);
    EXPECT_FALSE(headless.result.options->frames);

    Parsed window = Parse({});
    ASSERT_TRUE(window.result.options);
    EXPECT_FALSE(window.result.options->headless);
    EXPECT_NE(window.result.options->seed, 1u) << "a window run without --seed takes it from the time";

    Parsed seeded = Parse({"--seed", "1"});
    EXPECT_EQ(seeded.result.options->seed, 1u);
}

TEST(Options, BadCommandLinesExitWithCli11sMessage) {
    // --offline belongs to later work: not accepted before it is honoured.
    const std::vector<std::vector<std::string>> cases = {
        {"--offline"},        {"--frames", "0"}, {"--frames", "-3"},
        {"verify-levels", "--max-memory-mb", "0"}, {"validate", "verify-levels"},
        {"--frames", "many"}, {"--seed", "-1"}, {"--seed", "abc"}, {"--data-dir"},
        {"--data-dir", ""},   {"--script", ""}, {"stray"},
    };
    for (const auto& args : cases) {
        Parsed p = Parse(args);
        EXPECT_FALSE(p.result.options) << args[0];
        EXPECT_NE(p.result.exitCode, 0) << args[0];
        EXPECT_FALSE(p.err.empty()) << args[0];
    }
}

TEST(Options, LevelAndSolutionFlags) {
    Parsed p = Parse({"--headless", "--level", "12", "--play-solution"});
    ASSERT_TRUE(p.result.options) << p.err;
    EXPECT_EQ(p.result.options->level, 12);
    EXPECT_TRUE(p.result.options->playSolution);
    EXPECT_EQ(p.result.options->command, Command::Play);

    Parsed plain = Parse({"--headless"});
    EXPECT_FALSE(plain.result.options->level);
    EXPECT_FALSE(plain.result.options->playSolution);
}

TEST(Options, ALevelBelowOneIsAContentMistakeWithAPlainMessage) {
    for (const char* bad : {"0", "-1", "three", "", "99999999999"}) {
        Parsed p = Parse({"--level", bad});
        EXPECT_FALSE(p.result.options) << bad;
        EXPECT_EQ(p.result.exitCode, 2) << bad;
        EXPECT_NE(p.err.find("--level must be a whole number of 1 or more"), std::string::npos) << p.err;
    }
}

TEST(Options, ToolCommandsTakeTheirOwnFlagsAndTheMainOnes) {
    Parsed verify = Parse({"verify-levels", "--max-memory-mb", "250", "--only", "Level 0007", "--seed", "9"});
    ASSERT_TRUE(verify.result.options) << verify.err;
    const Options& v = *verify.result.options;
    EXPECT_EQ(v.command, Command::VerifyLevels);
    EXPECT_EQ(v.maxMemoryMb, 250u);
    EXPECT_EQ(v.onlyLevels, std::vector<std::string>{"Level 0007"});
    EXPECT_EQ(v.seed, 9u) << "main flags still work after the tool's name";

    Parsed validate = Parse({"validate"});
    ASSERT_TRUE(validate.result.options) << validate.err;
    EXPECT_EQ(validate.result.options->command, Command::Validate);
    EXPECT_FALSE(validate.result.options->maxMemoryMb);
}

TEST(Options, HelpListsTheFlagsAndExitsZero) {
    Parsed p = Parse({"--help"});
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 0);
    for (const char* flag :
         {"--headless", "--data-dir", "--seed", "--script", "--frames", "--level", "--play-solution", "verify-levels",
          "validate"})
        EXPECT_NE(p.out.find(flag), std::string::npos) << flag;
    EXPECT_TRUE(p.err.empty());
}

TEST(DataDir, DefaultFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/rubout"},
        {"", "/home/u", "/home/u/.local/share/rubout"},
        {nullptr, "/home/u", "/home/u/.local/share/rubout"},
        {"relative/data", "/home/u", "/home/u/.local/share/rubout"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultDataDir(c.xdg, c.home), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(DataDir, IsMadeWhenMissingAndRefusedWhenUnusable) {
    std::string root = (fs::path(testing::TempDir()) / "rubout-datadir-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(root.data()));
    const fs::path nested = fs::path(root) / "a" / "b";
    EXPECT_EQ(PrepareDataDir(nested), std::nullopt);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(PrepareDataDir(nested), std::nullopt) << "an existing folder is fine";

    const fs::path file = fs::path(root) / "file";
    std::ofstream(file) << "x";
    // Paths the system refuses even to look at: they used to throw past every check.
    const fs::path loop = fs::path(root) / "loop";
    fs::create_directory_symlink(loop, loop);
    const fs::path tooLong = fs::path(root) / std::string(300, 'a');
    for (const fs::path& bad : {file, file / "below", loop / "data", tooLong, tooLong / "data"}) {
        auto problem = PrepareDataDir(bad);
        ASSERT_TRUE(problem) << bad;
        EXPECT_NE(problem->find(bad.string()), std::string::npos) << *problem;
    }
    EXPECT_TRUE(PrepareDataDir(""));
    fs::remove_all(root);
}

}  // namespace
}  // namespace rubout::app
