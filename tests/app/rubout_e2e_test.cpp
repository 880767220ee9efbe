// The built `rubout` program, run as a player or a CI job would run it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_folders.h"

namespace rubout::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 60s;  // generous for sanitizer builds; a hang still fails

// Builds the text shown when a check fails, so that one message holds the exit code and both
// output streams. The timeout and signal notes appear only when they apply: a plain exit with code
// 2 starts "exit 2" and goes straight on to the streams.
std::string Describe(const ChildResult& r) {
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") +
           (r.signal ? " (signal " + std::to_string(r.signal) + ")" : "") + "\n--- stdout\n" + r.out +
           "--- stderr\n" + r.err;
}

// Runs the program to its end under kLimit and hands back what RunChild collected. `env` carries
// the variables a case depends on, such as RUBOUT_CONTENT or an emptied DISPLAY; leaving it out
// passes an empty map.
ChildResult Rubout(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return RunChild(RUBOUT_EXE, args, env, kLimit);
}

TEST(RuboutProgram, HeadlessFramesRunCleanAndLeaveTheStoreAndLog) {
    TempDir temp;
    const fs::path data = temp.Path() / "new" / "data";  // made by the program
    ChildResult r = Rubout({"--headless", "--frames", "5", "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));
    // An ASSERT, because the log is read on the next line and its text means nothing without the
    // file.
    ASSERT_TRUE(fs::exists(data / "log.txt"));
    std::string log = ReadFile(data / "log.txt");
    EXPECT_NE(log.find("loading scene 0 (loading)"), std::string::npos) << log;
    EXPECT_NE(log.find("after 5 frames"), std::string::npos) << log;
}

TEST(RuboutProgram, AScriptRunsToItsEnd) {
    TempDir temp;
    WriteFile(temp.Path() / "s.json",
              R"([{"at": 0.5, "network": false}, {"at": 0.25, "pointer": "down", "x": 1, "y": 2}])");
    ChildResult r = Rubout({"--headless", "--script", (temp.Path() / "s.json").string(), "--data-dir",
                            (temp.Path() / "d").string()});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.err.find("network reachable: no"), std::string::npos) << r.err;
    // The steps are listed out of time order, and the end follows the latest time, not the last
    // entry: 0.5 s at 60 frames a second is frame 30. Were `at` a delay after the step before, the
    // total would be 0.75 s and the run would take 45 frames.
    EXPECT_NE(r.err.find("after 30 frames: the script ended"), std::string::npos) << r.err;
}

TEST(RuboutProgram, AScriptedPushMessageReachesTheGame) {
    TempDir temp;
    WriteFile(
        temp.Path() / "s.json",
        R"([{"at": 1.0, "message": {"from": "sender-7", "data": {"level": "12"}}}, {"at": 1.5, "quit": true}])");
    // The quit comes half a second after the message, which leaves about 30 frames for it to pass
    // through the game before the run ends.
    ChildResult r = Rubout({"--headless", "--script", (temp.Path() / "s.json").string(), "--data-dir",
                            (temp.Path() / "d").string()});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.err.find("Received a new message from: sender-7"), std::string::npos) << r.err;
}

TEST(RuboutProgram, ABadScriptIsReportedWithItsFileAndPlace) {
    TempDir temp;
    const fs::path script = temp.Path() / "bad script.json";
    // The first step is sound and the second has an x of 2000, so the reported place must be /1/x:
    // steps count from 0. The space in the file name checks that the path travels as one argument
    // and is printed whole.
    WriteFile(script, R"([{"at": 1, "tap": "A"}, {"at": 2, "pointer": "down", "x": 2000, "y": 1}])");
    ChildResult r =
        Rubout({"--headless", "--script", script.string(), "--data-dir", (temp.Path() / "d").string()});
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find(script.string() + ": at /1/x: "), std::string::npos) << r.err;

    ChildResult missing = Rubout({"--headless", "--script", (temp.Path() / "nope.json").string(),
                                  "--data-dir", (temp.Path() / "d").string()});
    // A missing file is held to less than a broken one: any non-zero code will do, as long as the
    // error names the file.
    EXPECT_NE(missing.exitCode, 0) << Describe(missing);
    EXPECT_NE(missing.err.find("nope.json"), std::string::npos) << missing.err;
}

TEST(RuboutProgram, AScriptPastItsBoundsIsABrokenScriptNotACrashOrAHang) {
    TempDir temp;
    struct Case {
        const char* name;
        std::string text;  // empty: the file is the device itself
        const char* message;
    };
    // Each text meets one bound and stays clear of the others. The nested one is about 200,000
    // bytes, far below the 16777216 allowed (16 x 1024 x 1024), so its depth has to be what stops
    // it. 1e999 does not fit a double, whose largest value is near 1.8e308, while 1e9 does fit and
    // is refused for its size as a time.
    const Case cases[] = {
        {"nested a hundred thousand deep",
         R"([{"at": 1, "pointer": )" + std::string(100000, '[') + std::string(100000, ']') + "}]",
         "nests deeper than 16 levels"},
        {"a number past the double range", R"([{"at": 1e999, "quit": true}])", "number overflow"},
        {"a step a billion seconds away", R"([{"at": 1e9, "quit": true}])", "at /0/at: must be 0 or more"},
        {"endless", "", "script file is larger than the 16777216 bytes allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // /dev/zero delivers bytes without end, so the size bound has to act while reading;
        // waiting for the end of the file would run into kLimit.
        const fs::path script =
            c.text.empty() ? fs::path("/dev/zero") : temp.Path() / (std::string(c.name) + ".json");
        if (!c.text.empty()) WriteFile(script, c.text);
        ChildResult r =
            Rubout({"--headless", "--script", script.string(), "--data-dir", (temp.Path() / "d").string()});
        // Exit code 2 together with the message tells a reported script error apart from a crash
        // or a timeout.
        EXPECT_EQ(r.exitCode, 2) << Describe(r);
        EXPECT_NE(r.err.find(script.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(RuboutProgram, AFailingTapEndsTheRunNonZero) {
    TempDir temp;
    WriteFile(temp.Path() / "s.json", R"([{"at": 0.1, "tap": "No/Such/Button"}])");
    ChildResult r = Rubout({"--headless", "--script", (temp.Path() / "s.json").string(), "--data-dir",
                            (temp.Path() / "d").string()});
    // Exit code 1, not the 2 of a broken script: the file is well formed, and the step fails only
    // when the run reaches it and finds no such object.
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("step 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No/Such/Button"), std::string::npos) << r.err;
}

TEST(RuboutProgram, BrokenContentIsReportedWithItsFile) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    WriteFile(content / "scenes" / "game.json", R"({"objects": [{"name": "Game", "colour": "red"}]})");
    // The broken scene lives in a copy of the content, and RUBOUT_CONTENT points the program at
    // that copy.
    ChildResult r = Rubout({"--headless", "--frames", "5", "--data-dir", (temp.Path() / "d").string()},
                           {{"RUBOUT_CONTENT", content.string()}});
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("scenes/game.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/objects/0/colour"), std::string::npos) << r.err;
}

TEST(RuboutProgram, AnUnusableDataFolderIsExitOneWithOneLineNamingIt) {
    TempDir temp;
    WriteFile(temp.Path() / "file", "x");
    // Below a file, and a name the system will not even look up.
    for (const fs::path& data :
         {temp.Path() / "file" / "data", temp.Path() / std::string(300, 'd') / "data"}) {
        // The two paths fail for different reasons: the first needs a folder inside a regular
        // file, the second has a name of 300 characters where common file systems allow 255 bytes.
        ChildResult r = Rubout({"--headless", "--frames", "1", "--data-dir", data.string()});
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        // rfind with position 0 can match only at the very start, so this is a "starts with"
        // check; a message that comes later in the output gives npos and fails.
        EXPECT_EQ(r.err.rfind("rubout: cannot make the data folder " + data.string() + ": ", 0), 0u) << r.err;
        // Exactly one newline means that the message is the whole output, with no second report of
        // the same failure after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(RuboutProgram, CommandLineMistakesAndHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The long frame count is 2 to the power 64, one more than a 64-bit unsigned number holds.
    // Reading it must not wrap round to a small value, and the message has to repeat the text as
    // typed.
    const Case cases[] = {
        {{"--headless", "--offline=yes"}, "rubout: --offline: takes no value, got \"--offline=yes\"\n"},
        {{"--headless", "--level", "0"},
         "rubout: --level: expected a whole number from 1 to 1000000, got \"0\"\n"},
        {{"--headless", "--frames", "18446744073709551616"},
         "rubout: --frames: expected a whole number from 1 to 1000000000, got \"18446744073709551616\"\n"},
        {{"--headless", "--remote-config", "ftp://example.com/rc.json"},
         "rubout: --remote-config: expected a file or an http:// or https:// address, got "
         "\"ftp://example.com/rc.json\"\n"},
    };
    for (const Case& c : cases) {
        ChildResult r = Rubout(c.args);
        EXPECT_EQ(r.exitCode, 2) << Describe(r);
        EXPECT_FALSE(r.timedOut);
        // Compares the whole of stderr, not a fragment, so any extra line printed beside the
        // mistake fails the case too.
        EXPECT_EQ(r.err, c.line);
    }

    ChildResult help = Rubout({"--help"});
    EXPECT_EQ(help.exitCode, 0) << Describe(help);
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
}

TEST(RuboutProgram, WithoutADisplayItSaysToUseHeadless) {
    TempDir temp;
    // Both display variables are emptied so that the outcome is the same on a desktop machine and
    // on a CI host.
    ChildResult r =
        Rubout({"--data-dir", (temp.Path() / "d").string()}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("rubout: no display found; to run without a window use: rubout --headless"),
              std::string::npos)
        << r.err;
}

TEST(RuboutProgram, TheWindowOpensAndRunsOnAVirtualDisplay) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    // The child is xvfb-run, which starts the virtual display, runs the program on it and passes
    // on its exit code. `-a` picks a free display number, so runs side by side do not collide, and
    // `-s` hands the screen size and depth to the display server.
    ChildResult r = RunChild(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1280x1024x24", RUBOUT_EXE, "--frames", "30", "--data-dir", data.string()}, {},
        kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    std::string log = ReadFile(data / "log.txt");
    EXPECT_NE(log.find("renderer: window"), std::string::npos) << log;
    EXPECT_NE(log.find("window closed after 30 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("frame rate: vertical sync off, 60 frames a second"), std::string::npos) << log;
}

TEST(RuboutProgram, AHeadlessScreenshotIsThePictureOfTheLastFrame) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    const fs::path shot = temp.Path() / "last.png";
    ChildResult r = Rubout({"--headless", "--frames", "3", "--size", "270x480", "--screenshot", shot.string(),
                            "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    ASSERT_TRUE(fs::exists(shot));
    // A PNG whose header names the frame size asked for.
    std::string png = ReadFile(shot);
    // The width sits at bytes 16 to 19 and the height at 20 to 23, so a file of 24 bytes or fewer
    // is refused before be32 indexes into it.
    ASSERT_GT(png.size(), 24u);
    // Reads four bytes, highest first. Each goes through uint8_t because char may be signed, and a
    // byte of 128 or more would otherwise spread its sign bit over the upper bits. The width 270
    // is stored as 0, 0, 1, 14, which gives 1 x 256 + 14.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(be32(16), 270u);
    EXPECT_EQ(be32(20), 480u);

    ChildResult bad = Rubout({"--headless", "--size", "10x10", "--data-dir", data.string()});
    EXPECT_NE(bad.exitCode, 0);
}

TEST(RuboutProgram, SigtermEndsAnOpenEndedRunCleanly) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // With neither a frame limit nor a script, nothing but the signal is there to end this
        // run. Both passes use the same data folder.
        ChildProcess child(RUBOUT_EXE, {"--headless", "--data-dir", data.string()});
        ASSERT_TRUE(child.Started());
        // Wait until it is in its frame loop (the scene has loaded), then ask it to stop.
        auto deadline = std::chrono::steady_clock::now() + kLimit;
        // Polls in steps of 50 ms. Signalling too early could reach the program before it handles
        // the signal, and the default action would then kill it. If the scene never loads, the
        // loop gives up at the deadline and the signal is sent all the same, so the checks below
        // report the failure with the child's output.
        while (child.ReadFor(50ms).find("loading scene 0") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
        }
        child.Signal(sig);
        ChildResult r = child.Wait(kLimit);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_NE(r.err.find("a stop was requested"), std::string::npos) << r.err;
    }
    EXPECT_NE(ReadFile(data / "log.txt").find("stopped by"), std::string::npos);
}

}  // namespace
}  // namespace rubout::test
