/*
 * Checks where a log line ends up: in each live Capture, and in log.txt while a file is open.
 * Stderr is muted during the tests and switched back on afterwards, because that setting is shared
 * by the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/log/log.h"

namespace engine::log {
namespace {

TEST(Log, LinesReachCapturesExactlyAndTheFileInTheDataFolder) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("rubout-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetStderrEnabled(false);
    {
        Capture outer;
        ASSERT_TRUE(OpenFile(dir));
        Info("REVENUE: 0.0125 USD");
        {
            Capture inner;
            Warning("PLAY_LEVEL_{:03}", 7);
            // The inner capture began after the revenue line, so it holds only the warning; the
            // outer one receives both.
            EXPECT_EQ(inner.Lines().size(), 1u);
        }
        Error("CMP: START 01");
        // Closed before the file is read back below.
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
    // A folder cannot be created under /proc, so opening the file there fails.
    EXPECT_FALSE(OpenFile("/proc/rubout-no-such-folder"));
    Info("still here");
    SetStderrEnabled(true);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "cannot open log file"));
    EXPECT_TRUE(capture.Has(Level::Info, "still here"));
}

}  // namespace
}  // namespace engine::log
