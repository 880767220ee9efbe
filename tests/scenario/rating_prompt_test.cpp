// The rating prompt as a player meets it: offered by the game after the
// eleventh won level of a run, answered by taps from a script, and followed
// to where each rating sends the player (the links and reviews records).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

constexpr const char* kWinNext = "Canvas/Win/Footer/Next";
constexpr const char* kRatePanel = "Canvas/Rate/Popup/Panel/";
// Levels 6 and 10 open with the news of a story chapter.
constexpr const char* kChapterNewsClose = "Canvas/NotiChapter/Panel/Close";
// From the finger's lift to a win popup whose buttons take taps.
constexpr double kWinPopupReady = 3.1 + 1.0;

std::vector<nlohmann::json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Eleven levels won in a row (every level is map 1, so one recorded stroke
// wins them all), then `stars` given on the prompt and confirmed. Returns
// the time of the confirm.
double WinElevenAndRate(Script& script, int stars) {
    const RecordedFinger win = RecordedStrokes(1, "win").at(0);
    double at = kPlaying;
    for (int level = 1; level <= 11; ++level) {
        if (level == 6 || level == 10) {
            script.Tap(at, kChapterNewsClose);
            at += 0.5;
        }
        const double up = script.Stroke(at, win);
        if (level < 11) {
            script.Tap(up + kWinPopupReady, kWinNext);
            at = up + kWinPopupReady + 0.5;
        } else {
            at = up + kWinPopupReady;
        }
    }
    script.Tap(at, std::string(kRatePanel) + "Star " + std::to_string(stars));
    script.Tap(at + 0.2, std::string(kRatePanel) + "Rate");
    return at + 0.2;
}

GameRun Play(const TempDir& temp, int stars, const std::vector<std::string>& more = {}) {
    const fs::path document = temp.Path() / "remote.json";
    std::ofstream(document) << R"({"parameters": {"LEVEL_LIST_112": "1,1,1,1,1,1,1,1,1,1,1,1"}})";
    Script script;
    const double confirmed = WinElevenAndRate(script, stars);
    script.Quit(confirmed + 1.0);
    // No consent, so no ad is ever requested: the paced interstitials would
    // stand over the win popups this script taps through.
    std::vector<std::string> args{"--level",   "1",          "--remote-config", document.string(),
                                  "--consent", "reject-all", "--loading-time",  kShortLoading};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(temp.Path() / "d", args, &script);
}

TEST(RatingPrompt, AfterElevenWinsAThreeStarRatingWritesTheFeedbackMail) {
    TempDir temp;
    const GameRun run = Play(temp, 3);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    ASSERT_TRUE(run.Event("WIN_LEVEL_011")) << Joined(run.EventNames());
    const auto links = JsonLines(run.data / "links.jsonl");
    ASSERT_EQ(links.size(), 1u) << "the prompt was not answered";
    EXPECT_EQ(links[0]["url"],
              "mailto:support@vexlor.com?subject=Feedback%20about%20Rubout"
              "&body=Tell%20us%20the%20problems%20that%20you%20are%20facing%3F");
    EXPECT_EQ(run.StoredString("FirstRate"), "");
}

TEST(RatingPrompt, AFirstFiveStarRatingStoresFirstRateAndRunsTheReview) {
    TempDir temp;
    const GameRun run = Play(temp, 5);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    EXPECT_EQ(run.StoredString("FirstRate"), "done");
    const auto reviews = JsonLines(run.data / "reviews.jsonl");
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0]["step"], "request");
    EXPECT_EQ(reviews[1]["step"], "launch");
    EXPECT_EQ(reviews[1]["error"], "none");
    EXPECT_FALSE(fs::exists(run.data / "links.jsonl"));
}

TEST(RatingPrompt, AReviewThatCannotStartEndsQuietlyWithFirstRateKept) {
    const struct {
        const char* flag;
        size_t records;  // the review stand-in's steps taken
    } cases[] = {{"--review-request-error", 1}, {"--review-launch-error", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        TempDir temp;
        const GameRun run = Play(temp, 4, {c.flag, "network"});
        ASSERT_TRUE(run.Ok()) << run.Describe();
        EXPECT_EQ(run.StoredString("FirstRate"), "done");
        const auto reviews = JsonLines(run.data / "reviews.jsonl");
        ASSERT_EQ(reviews.size(), c.records);
        EXPECT_EQ(reviews.back()["error"], "network");
    }
}

}  // namespace
}  // namespace rubout::scenario
