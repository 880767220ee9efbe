// The rating popup in the real game scene, asked for as the UI controller
// asks for it, and answered by finger: where each rating sends the player.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/scripted_tap.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "platform/ad_network/ad_network.h"
#include "platform/services.h"
#include "sdk/ads/app_open_state.h"
#include "tests/support/temp_dir.h"
#include "ui/rate_manager.h"
#include "ui/rate_ui.h"
#include "ui/ui_controller.h"

namespace rubout::scenario {
namespace {

// Runs the game inside the test process and steps its frames by hand, so a test can tap the popup
// and read sprites, statics and the store between frames. The fixture first waits until play has
// begun and the splash ad is gone; a test then opens the popup with Show, answers through Tap, and
// checks the link and review records in the data folder. RateManager::OutFromRate is static and
// outlives each game, so tests that confirm a rating set it back to false. The last test needs no
// game and checks the URL escaping alone.
constexpr const char* kPanel = "Canvas/Rate/Popup/Panel/";

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

class Rating : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<engine::ContentError> errors;
        // Outside the EEA no consent form stands over the popup.
        // The splash app-open ad that comes with the ads closes by itself.
        game = app::Game::Create({.dataDir = data.Path(),
                                  .contentRoot = engine::ContentRoot(),
                                  .adsAutoClose = 3,
                                  .consentRegion = "other"},
                                 errors);
        ASSERT_TRUE(game);
        auto* network = world().GetSubsystem<platform::AdNetwork>();
        // The controller pointer is tested before it is read, since it may still be null in the
        // first frames. The ad has to be gone both for the network and for the app-open flag. A
        // timeout here is fatal, so the test body does not run.
        ASSERT_TRUE(RunUntil(
            [network] {
                return UIController::uicon && UIController::uicon->playing && !network->OnScreen() &&
                       !Vexlor::Scripts::AppOpenState::isShowingAd;
            },
            15));
        ASSERT_TRUE(RateManager::rate);
    }
    engine::World& world() { return game->world(); }

    // Seconds are turned into a frame budget at 60 a second, so 0.1 allows 6 frames and 15 allows
    // 900. The condition is checked before each frame and once more after the last, so a condition
    // met by the final frame still counts.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            world().Frame();
        }
        return done();
    }
    void Show() {
        RateManager::rate->ShowPopupRate();
        // A condition that is never true makes RunUntil a plain wait: 6 frames for the popup to
        // settle before it is read or tapped.
        RunUntil([] { return false; }, 0.1);
    }
    ::testing::AssertionResult Tap(const std::string& name) {
        engine::GameObject* object = world().Find(kPanel + name);
        if (!object) return ::testing::AssertionFailure() << "no " << name;
        // An empty string means that the tap went through; otherwise it holds the reason, which
        // goes into the failure message. The frame after it runs in both cases, so callers see the
        // state one frame after the tap.
        const std::string why = app::TapAsAFingerWould(world(), *object);
        world().Frame();
        if (!why.empty()) return ::testing::AssertionFailure() << name << " " << why;
        return ::testing::AssertionSuccess();
    }
    bool PopupShown() { return world().Find("Canvas/Rate/Popup")->ActiveSelf(); }
    // Draws the row as text, one character a star from left to right: with two stars lit the
    // result is "**...".
    std::string StarSprites() {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            auto* image =
                world().Find(kPanel + ("Star " + std::to_string(i)))->GetComponent<engine::ui::Image>();
            out += image->SpritePath().ends_with("star_on.svg") ? '*' : '.';
        }
        return out;
    }
    std::vector<std::string> Links() {
        std::vector<std::string> out;
        for (const auto& line : JsonLines(data.Path() / "links.jsonl")) out.push_back(line["url"]);
        return out;
    }

    rubout_test::TempDir data;
    // Declared after the data folder, so it is destroyed first and the folder object outlives the
    // running game.
    std::unique_ptr<app::Game> game;
};

TEST_F(Rating, StarsFollowTheFingerAndNoChoiceConfirmsNothing) {
    Show();
    EXPECT_EQ(StarSprites(), ".....");
    EXPECT_TRUE(Tap("Rate"));
    EXPECT_TRUE(PopupShown()) << "a confirm with no star leaves the popup open";
    EXPECT_TRUE(Links().empty());

    EXPECT_TRUE(Tap("Star 4"));
    EXPECT_EQ(StarSprites(), "****.");
    // Going from four stars down to two shows that a lower choice also turns stars off.
    EXPECT_TRUE(Tap("Star 2"));
    EXPECT_EQ(StarSprites(), "**...");

    EXPECT_TRUE(Tap("Later"));
    Show();
    EXPECT_EQ(StarSprites(), ".....") << "reopening clears the previous choice";
    // The second confirm shows that reopening clears the choice itself and not just the sprites: a
    // remembered 2 would have closed the popup.
    EXPECT_TRUE(Tap("Rate"));
    EXPECT_TRUE(PopupShown());
}

TEST_F(Rating, ALowRatingWritesTheFeedbackMail) {
    // Cleared first so that the true expected below can come from this confirm alone.
    RateManager::OutFromRate = false;
    Show();
    ASSERT_TRUE(Tap("Star 3"));
    ASSERT_TRUE(Tap("Rate"));
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(RateManager::OutFromRate);
    RateManager::OutFromRate = false;
    EXPECT_EQ(Links(),
              std::vector<std::string>{"mailto:support@vexlor.com?subject=Feedback%20about%20Rubout"
                                       "&body=Tell%20us%20the%20problems%20that%20you%20are%20facing%3F"});
    EXPECT_FALSE(game->store().HasKey("FirstRate"));
}

TEST_F(Rating, TheFirstHighRatingRunsTheReviewAndLaterOnesOpenTheStore) {
    Show();
    ASSERT_TRUE(Tap("Star 5"));
    ASSERT_TRUE(Tap("Rate"));
    // Read straight after the confirm, before the second of frames that lets the review write its
    // two records: the mark does not wait for the review to end.
    EXPECT_EQ(game->store().GetString("FirstRate"), "done");
    RunUntil([] { return false; }, 1);
    const auto reviews = JsonLines(data.Path() / "reviews.jsonl");
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0]["step"], "request");
    EXPECT_EQ(reviews[1]["step"], "launch");
    EXPECT_TRUE(Links().empty());

    Show();
    ASSERT_TRUE(Tap("Star 4"));
    ASSERT_TRUE(Tap("Rate"));
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Links(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.vexlor.rubout"});
    EXPECT_EQ(JsonLines(data.Path() / "reviews.jsonl").size(), 2u) << "the review runs only once";
    RateManager::OutFromRate = false;
}

TEST_F(Rating, AReviewThatFailsToStartEndsQuietlyAndTheStoreTakesOver) {
    auto* services = world().GetSubsystem<platform::Services>();
    for (bool requestFails : {true, false}) {
        SCOPED_TRACE(requestFails ? "request" : "launch");
        // Without the mark each pass counts as a first high rating; with it left from the pass
        // before, the store would open instead of the review.
        game->store().DeleteKey("FirstRate");
        // The launch count runs on across both passes, so each pass compares with its own starting
        // value: a failed request adds 0, a failed launch adds 1.
        const int launches = services->inAppReview().Launches();
        services->inAppReview().SetRequestError(requestFails ? platform::ReviewError::Network
                                                             : platform::ReviewError::None);
        services->inAppReview().SetLaunchError(requestFails ? platform::ReviewError::None
                                                            : platform::ReviewError::Internal);
        Show();
        ASSERT_TRUE(Tap("Star 5"));
        ASSERT_TRUE(Tap("Rate"));
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(services->inAppReview().Launches(), launches + (requestFails ? 0 : 1));
        EXPECT_EQ(game->store().GetString("FirstRate"), "done") << "the mark stays after a failure";
    }
    Show();
    ASSERT_TRUE(Tap("Star 5"));
    ASSERT_TRUE(Tap("Rate"));
    // One link in total, from this last rating, also shows that neither failed review opened the
    // store by itself.
    EXPECT_EQ(Links().size(), 1u);
    RateManager::OutFromRate = false;
}

TEST(RateUIEscape, SpacesBecomePercentTwentyAndALiteralPlusStaysAPlus) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Feedback about Rubout", "Feedback%20about%20Rubout"},
        {"a+b c", "a%2Bb%20c"},
        {"why?&x=1", "why%3F%26x%3D1"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"keep-_.*", "keep-_.*"},
    };
    // A literal plus is escaped to %2B while a space becomes %20, so "a+b c" gives "a%2Bb%20c" and
    // the two stay distinct. Text outside ASCII is escaped byte by byte: the two UTF-8 bytes of
    // the accented letter give %C3%A9.
    for (const auto& c : cases) EXPECT_EQ(RateUI::MyEscapeURL(c.text), c.escaped) << c.text;
    EXPECT_EQ(RateUI::EscapeURL("a b"), "a+b");
}

}  // namespace
}  // namespace rubout::scenario
