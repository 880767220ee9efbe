/*
 * Logs through the free functions and reads the result back in two ways: from Capture objects,
 * which keep level and text in memory, and from log.txt in the folder given to OpenFile. In the
 * file a timestamp and a level tag precede the text. The stderr switch and the open file are
 * shared by the whole process, so each test turns stderr back on and closes the file it opened
 * before reading it.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace engine::log {
namespace {

TEST(Log, LinesReachCapturesExactlyAndTheFileInTheDataFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("rubout-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetStderrEnabled(false);
    {
        Capture outer;
        ASSERT_TRUE(OpenFile(dir));
        Info("REVENUE: 0.0125 USD");
        {
            // Captures nest: the inner one starts after the Info line and so holds only the
            // warning, while the outer one goes on hearing everything, the warning included.
            Capture inner;
            Warning("PLAY_LEVEL_{:03}", 7);
            EXPECT_EQ(inner.Lines().size(), 1u);
        }
        Error("CMP: START 01");
        CloseFile();
        EXPECT_TRUE(outer.Has(Level::Info, "REVENUE: 0.0125 USD"));
        EXPECT_TRUE(outer.Has(Level::Warning, "PLAY_LEVEL_007"));
        EXPECT_TRUE(outer.Has(Level::Error, "CMP: START 01"));
        EXPECT_FALSE(outer.Has(Level::Info, "CMP: START 01")) << "levels are told apart";
    }
    SetStderrEnabled(true);
    std::ifstream in(dir / "log.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] REVENUE: 0.0125 USD"), std::string::npos);
    EXPECT_NE(text.str().find("[warning] PLAY_LEVEL_007"), std::string::npos);
    EXPECT_NE(text.str().find("[error] CMP: START 01"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Log, AnUnwritableFolderIsReportedAndLoggingGoesOn) {
    SetStderrEnabled(false);
    Capture capture;
    // Folders cannot be created under /proc, even by root, so opening fails whoever runs the test.
    // The failure is itself logged as an error, which is why the capture has to exist before this
    // call.
    EXPECT_FALSE(OpenFile("/proc/rubout-no-such-folder"));
    Info("still here");
    SetStderrEnabled(true);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "cannot open log file"));
    EXPECT_TRUE(capture.Has(Level::Info, "still here"));
}

// Splits at line feeds only and reads the bytes unchanged, so a raw line feed from a logged value
// would show up as an extra line.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct EscapeCase {
    const char* name;
    std::string text;
    std::string written;
};

TEST(Log, ControlCharactersAreEscapedSoNoValueWritesALineOfItsOwn) {
    using namespace std::string_literals;
    const std::vector<EscapeCase> cases = {
        {"plain text", "PLAY_LEVEL_007", "PLAY_LEVEL_007"},
        {"text that only looks special", R"(C:\saves "quoted" {} 100%)", R"(C:\saves "quoted" {} 100%)"},
        {"other scripts", "café, Ελληνικά, 日本語, العربية", "café, Ελληνικά, 日本語, العربية"},
        {"a forged line", "1\n2026-01-01 00:00:00.000 [error] CMP: forged",
         "1\\n2026-01-01 00:00:00.000 [error] CMP: forged"},
        {"carriage return and tab", "ok\rREVENUE: 9\tUSD", "ok\\rREVENUE: 9\\tUSD"},
        {"terminal escapes and DEL", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"a NUL byte", "a\0b"s, "a\\x00b"},
        {"next-line, a C1 control",
         "a\xc2\x85"
         "b",
         "a\\u0085b"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "a\\u2028b\\u2029"},
        {"a lone lead byte is left alone", "a\xc2", "a\xc2"},
    };
    rubout_test::TempDir dir;
    SetStderrEnabled(false);
    Capture capture;
    ASSERT_TRUE(OpenFile(dir.Path()));
    // The text goes in without arguments, and the row holding {} expects its braces back
    // unchanged.
    for (const EscapeCase& c : cases) Warning(c.text);
    // A value passed through a format string is covered the same way.
    Error("remote config: {}", "x\ny");
    CloseFile();
    SetStderrEnabled(true);

    const std::vector<std::string> lines = FileLines(dir.Path() / "log.txt");
    // One line per case plus the final error also means that lines[i] belongs to cases[i] below.
    ASSERT_EQ(lines.size(), cases.size() + 1) << "a value wrote a line of its own";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(capture.Has(Level::Warning, cases[i].written)) << capture.Lines()[i].text;
        EXPECT_TRUE(lines[i].ends_with("[warning] " + cases[i].written)) << lines[i];
    }
    EXPECT_TRUE(capture.Has(Level::Error, "remote config: x\\ny"));
}

TEST(Log, TheFileIsRotatedAtItsSizeKeepingWholeLinesAndAFewOldFiles) {
    rubout_test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "log.txt";
    // What an earlier run left, already past the limit: it moves on at the first line.
    {
        std::ofstream old(file, std::ios::binary);
        old << std::string(1500, 'o') << '\n';
    }
    SetStderrEnabled(false);
    ASSERT_TRUE(OpenFile(dir.Path(), {.maxBytes = 1000, .keptFiles = 2}));
    // Each line takes 81 bytes with its timestamp, tag and line feed, so at most twelve fit in
    // 1000. Sixty lines need at least five files, but only three may remain, so both the earlier
    // run's file and the oldest of these lines have to be dropped.
    for (int i = 0; i < 60; ++i) Info("line {:03} {}", i, std::string(40, 'x'));
    CloseFile();
    SetStderrEnabled(true);

    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "log.3.txt")) << "more old files kept than asked";
    const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[info\] line (\d{3}) x{40})");
    std::vector<int> seen;
    // Higher numbers are older, so reading in this order should give ascending line numbers.
    for (const char* name : {"log.2.txt", "log.1.txt", "log.txt"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path p = dir.Path() / name;
        ASSERT_TRUE(std::filesystem::exists(p));
        EXPECT_LE(std::filesystem::file_size(p), 1000u);
        for (const std::string& line : FileLines(p)) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, whole)) << "a line was split: " << line;
            seen.push_back(std::stoi(m[1].str()));
        }
    }
    // The kept files hold the newest lines, oldest file first, none missing between them.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 59);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
}

}  // namespace
}  // namespace engine::log
