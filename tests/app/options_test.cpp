/*
 * Checks how the command line becomes Options and how the data folder is chosen and made. The
 * parsing tests go through the Parse helper, which puts the program name first and catches both
 * output streams, so that the options, the exit code and the printed text can be judged together.
 * Missing options mean that the run ends at once, and the exit code tells help (0) from a mistake
 * (2). The folder tests first work out the default path from two environment values, then have
 * folders created or refused on the real file system.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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
    // argv[0] is the program name by convention, so the flags under test have to start at index 1.
    args.insert(args.begin(), "rubout");
    std::vector<const char*> argv;
    // The pointers refer to the strings in args, so args must not change from here until
    // ParseOptions returns.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ParsedOptions result = ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    // args and argv end with this function, so whatever the tests read from the options later must
    // be held by the options themselves.
    return {std::move(result), out.str(), err.str()};
}

TEST(Options, ReadsEveryFlag) {
    // The seed is 2 to the power of 64 minus 1, the largest unsigned 64-bit number. A parser that
    // goes through a signed or floating-point type would lose it.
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
    // A headless run without a seed gets the fixed seed 1, which is what makes two such runs
    // alike.
    EXPECT_EQ(headless.result.options->seed, 1u);
    EXPECT_FALSE(headless.result.options->script);
    EXPECT_FALSE(headless.result.options->frames);

    Parsed window = Parse({});
    ASSERT_TRUE(window.result.options);
    EXPECT_FALSE(window.result.options->headless);
    EXPECT_NE(window.result.options->seed, 1u) << "a window run without --seed takes it from the time";

    // Giving 1 by hand is allowed for a window run too, and then the time is not used.
    Parsed seeded = Parse({"--seed", "1"});
    EXPECT_EQ(seeded.result.options->seed, 1u);
}

// Each mistake ends the run with exit 2 and one line that names the flag
// (or the stray word) and, for numbers, the range.
TEST(Options, EveryCommandLineMistakeIsExitTwoWithOneLineNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        const char* line;  // a fragment of the one line on stderr
    };
    // A following word that begins with two dashes is taken for the next flag, so --data-dir
    // --frames 5 lacks a value. -1 after --seed is taken as a value and then refused by its range.
    // "--seed=" counts as no value, while a separate empty word counts as an empty one.
    // 18446744073709551616 is one above the largest seed and must be refused, not wrapped round to
    // 0.
    const Case cases[] = {
        // Unknown flags and words; a switch takes no value.
        {{"--offline=1"}, "--offline: takes no value"},
        {{"--headless", "--no-such-flag=3"}, "unknown flag --no-such-flag;"},
        {{"-x"}, "unknown flag -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"validate", "verify-levels"}, "unexpected argument \"verify-levels\""},
        {{"validate", "--bogus"}, "unknown flag --bogus"},
        // Missing values, including a value that is really the next flag.
        {{"--seed"}, "--seed: needs a value"},
        {{"--seed="}, "--seed: needs a value"},
        {{"--data-dir", "--frames", "5"}, "--data-dir: needs a value, got the flag --frames"},
        {{"--seed", "--headless"}, "--seed: needs a value, got the flag --headless"},
        {{"verify-levels", "--only"}, "--only: needs a value"},
        {{"--data-dir", ""}, "--data-dir: the value is empty"},
        {{"--script", ""}, "--script: the value is empty"},
        {{"--seed", "1", "--seed", "2"}, "--seed: given more than once"},
        {{"--headless=yes"}, "--headless: takes no value"},
        // Numbers: plain digits within each flag's range, never clamped.
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        {{"--seed", "abc"}, "--seed: expected a whole number"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 1000000000, got \"0\""},
        {{"--frames", "-3"}, "--frames: expected a whole number from 1 to 1000000000"},
        {{"--frames", "1000000001"}, "--frames: expected a whole number from 1 to 1000000000"},
        {{"--frames", "99999999999999999999999"}, "--frames: expected a whole number from 1 to 1000000000"},
        {{"--frames", "many"}, "--frames: expected a whole number"},
        {{"--frames", " 5"}, "--frames: expected a whole number"},
        {{"--level", "0"}, "--level: expected a whole number from 1 to 1000000, got \"0\""},
        {{"--level", "1000001"}, "--level: expected a whole number from 1 to 1000000"},
        {{"--level", "three"}, "--level: expected a whole number"},
        {{"--level", ""}, "--level: the value is empty"},
        {{"verify-levels", "--max-memory-mb", "0"},
         "--max-memory-mb: expected a whole number from 1 to 1048576"},
        {{"--size", "10x10"}, "--size: expected WxH with sides from 16 to 8192, got \"10x10\""},
        {{"--size", "100"}, "--size: expected WxH"},
        // Names from a fixed set, and the remote-configuration source.
        {{"--services-unavailable", "Nope"}, "--services-unavailable: unknown status \"Nope\""},
        {{"--notification-permission", "maybe"},
         "--notification-permission: expected granted, refused or asked"},
        {{"--remote-config", "ftp://example.com/rc.json"},
         "--remote-config: expected a file or an http:// or https://"},
        {{"--remote-config", "file:///tmp/rc.json"}, "--remote-config: expected a file or an http://"},
        {{"--remote-config", "https://"}, "--remote-config: the address \"https://\" has no host"},
        // A value with a line break still gives one line.
        {{"--frames", "1\n2"}, "--frames: expected a whole number from 1 to 1000000000, got \"1?2\""},
    };
    for (const Case& c : cases) {
        // The arguments are copied into Parse, so the list in the case stays whole for the failure
        // message.
        Parsed p = Parse(c.args);
        const std::string what = testing::PrintToString(c.args);
        EXPECT_FALSE(p.result.options) << what;
        EXPECT_EQ(p.result.exitCode, 2) << what;
        // Position 0 means that the line begins with the program's name, not merely that the name
        // occurs in it.
        EXPECT_EQ(p.err.find("rubout: "), 0u) << what << ": " << p.err;
        EXPECT_NE(p.err.find(c.line), std::string::npos) << what << ": " << p.err;
        // Exactly one line break, at most one mistake's worth of text. The case "1\n2" depends on
        // this: the break inside the value is shown as a question mark, or the message would run
        // over two lines.
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << what << ": " << p.err;
        // Mistakes go to the error stream alone, so a reader of standard output gets nothing from
        // a refused run.
        EXPECT_TRUE(p.out.empty()) << what;
    }
}

TEST(Options, NumbersAtTheEndsOfTheirRangesAndSourcesThatAreAccepted) {
    // These are the smallest values accepted. Zero is a valid seed, while frames and levels start
    // at 1.
    Parsed low = Parse({"--seed", "0", "--frames", "1", "--level", "1"});
    ASSERT_TRUE(low.result.options) << low.err;
    EXPECT_EQ(low.result.options->seed, 0u);
    EXPECT_EQ(low.result.options->frames, 1u);
    EXPECT_EQ(low.result.options->level, 1);

    // Main flags may stand before the tool's name as well as after it, while --max-memory-mb
    // belongs to the tool and follows it here.
    Parsed high = Parse({"--seed", "18446744073709551615", "--frames", "1000000000", "--level", "1000000",
                         "verify-levels", "--max-memory-mb", "1048576"});
    ASSERT_TRUE(high.result.options) << high.err;
    EXPECT_EQ(high.result.options->frames, 1000000000u);
    EXPECT_EQ(high.result.options->level, 1000000);
    EXPECT_EQ(high.result.options->maxMemoryMb, 1048576u);

    struct Source {
        const char* given;
        const char* kept;
    };
    for (const Source& s : {Source{"rc.json", "rc.json"}, Source{"odd:name.json", "odd:name.json"},
                            Source{"dir/a://b.json", "dir/a://b.json"},
                            Source{"http://127.0.0.1:8080/rc.json", "http://127.0.0.1:8080/rc.json"},
                            Source{"HTTPS://example.com/rc", "https://example.com/rc"}}) {
        Parsed p = Parse({"--remote-config", s.given});
        ASSERT_TRUE(p.result.options) << s.given << ": " << p.err;
        EXPECT_EQ(p.result.options->remoteConfig, s.kept);
    }
}

TEST(Options, LevelAndSolutionFlags) {
    Parsed p = Parse({"--headless", "--level", "12", "--play-solution", "--offline"});
    ASSERT_TRUE(p.result.options) << p.err;
    EXPECT_EQ(p.result.options->level, 12);
    EXPECT_TRUE(p.result.options->playSolution);
    EXPECT_TRUE(p.result.options->offline);
    // With no tool named, the command is Play, whatever other flags are given.
    EXPECT_EQ(p.result.options->command, Command::Play);

    Parsed plain = Parse({"--headless"});
    // The level is optional and stays unset when not asked for, so no number has to stand for "no
    // level".
    EXPECT_FALSE(plain.result.options->level);
    EXPECT_FALSE(plain.result.options->playSolution);
    EXPECT_FALSE(plain.result.options->offline);
}

TEST(Options, ToolCommandsTakeTheirOwnFlagsAndTheMainOnes) {
    // "Level 0007" is a single argument with a space in it, as a shell passes a quoted name, and
    // must not be split.
    Parsed verify = Parse({"verify-levels", "--max-memory-mb", "250", "--only", "Level 0007", "--seed", "9"});
    ASSERT_TRUE(verify.result.options) << verify.err;
    const Options& v = *verify.result.options;
    EXPECT_EQ(v.command, Command::VerifyLevels);
    EXPECT_EQ(v.maxMemoryMb, 250u);
    // The names are kept as a list, and one --only gives a list of one.
    EXPECT_EQ(v.onlyLevels, std::vector<std::string>{"Level 0007"});
    EXPECT_EQ(v.seed, 9u) << "main flags still work after the tool's name";

    Parsed validate = Parse({"validate"});
    ASSERT_TRUE(validate.result.options) << validate.err;
    EXPECT_EQ(validate.result.options->command, Command::Validate);
    // The memory limit has no default: it is unset unless the flag is given.
    EXPECT_FALSE(validate.result.options->maxMemoryMb);
}

TEST(Options, HelpListsTheFlagsAndExitsZero) {
    Parsed p = Parse({"--help"});
    // Help leaves the options empty just as a mistake does, so a caller has to look at the exit
    // code to tell them apart. The text goes to standard output and the error stream stays empty.
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 0);
    for (const char* flag : {"--headless", "--data-dir", "--seed", "--script", "--frames", "--level",
                             "--play-solution", "verify-levels", "validate"})
        EXPECT_NE(p.out.find(flag), std::string::npos) << flag;
    EXPECT_TRUE(p.err.empty());
}

TEST(DataDir, DefaultFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A null pointer stands for a variable that is not set, as getenv reports it. An empty or
    // relative XDG value is passed over and the home folder is used: "relative/data" with /home/u
    // gives /home/u/.local/share/rubout. With no usable home either, the result is an empty path.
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
    // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
    // writable buffer and root holds the real name afterwards.
    std::string root = (fs::path(testing::TempDir()) / "rubout-datadir-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(root.data()));
    // Neither a nor b exists yet, so the parents have to be made along with the folder itself.
    const fs::path nested = fs::path(root) / "a" / "b";
    EXPECT_EQ(PrepareDataDir(nested), std::nullopt);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(PrepareDataDir(nested), std::nullopt) << "an existing folder is fine";

    const fs::path file = fs::path(root) / "file";
    // The unnamed stream is closed at the end of the statement, so the file exists with its
    // content before it is tried as a folder.
    std::ofstream(file) << "x";
    // Paths the system refuses even to look at: they used to throw past every check.
    const fs::path loop = fs::path(root) / "loop";
    // The link points to itself, so following it never ends and the system reports an error for it
    // and for all paths below it.
    fs::create_directory_symlink(loop, loop);
    // 300 characters is above the 255 bytes that common Linux file systems allow for one name.
    const fs::path tooLong = fs::path(root) / std::string(300, 'a');
    // The five paths fail for different reasons: a plain file in the folder's place, a file as the
    // parent, a link that cannot be resolved, and a name too long both as the folder and as its
    // parent. Each must come back as a problem and not as an exception.
    for (const fs::path& bad : {file, file / "below", loop / "data", tooLong, tooLong / "data"}) {
        auto problem = PrepareDataDir(bad);
        ASSERT_TRUE(problem) << bad;
        EXPECT_NE(problem->find(bad.string()), std::string::npos) << *problem;
    }
    // An empty path is what DefaultDataDir gives when there is no home, and this is where it is
    // refused.
    EXPECT_TRUE(PrepareDataDir(""));
    // remove_all deletes the link itself and does not follow it, so the loop does no harm here.
    fs::remove_all(root);
}

}  // namespace
}  // namespace rubout::app
