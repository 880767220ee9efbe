// A level in play runs sixty frames a second for as long as the player
// looks at it: once everything has reached its size, the whole game's frame
// (HUD, UI input, texts, drawing, physics, the level controller, sequences)
// must not touch the heap. The real game is built here as the player starts
// it, brought to each level, warmed up, and then every operator new of the
// process is counted, so this binary holds nothing else.
//
// What is not held to it: loading a map (it clones a template), the frame a
// finger lifts (an undone stroke vibrates, and the vibration is logged), the
// frames of a cut on a physical map (the pieces are traced and rebuilt) and
// the frame an outcome comes (its sequences, sounds and effects start).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "app/solution_player.h"
#include "app/stroke_player.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "level/level_list.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/recorded_stroke.h"
#include "level/scratch.h"
#include "platform/ad_network/ad_network.h"
#include "platform/ad_network/banner_view.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/interstitial_ad_manager.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_ad_manager.h"
#include "sdk/services/firebase_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_dir.h"

namespace rubout::app {
namespace {

bool AdsIdle(engine::World& w) {
    using namespace Vexlor::Scripts;
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    if (!network || network->OnScreen() || InterstitialAd::IsShowing || RewardedAd::IsShowing) return false;
    if (auto* inter = AdsUtilities::InterstitialManager())
        for (const auto& ref : inter->listInterAd)
            if (auto* unit = dynamic_cast<const InterstitialAdAdmob*>(ref.Get()); !unit || !unit->LoadedAd())
                return false;
    if (auto* rewarded = AdsUtilities::RewardedManager())
        for (const auto& ref : rewarded->listRewardedAd)
            if (auto* unit = dynamic_cast<const RewardedAdAdmob*>(ref.Get()); !unit || !unit->LoadedAd())
                return false;
    return true;
}

// A banner or overlay view without its ad has a load under way (or a retry
// waiting, when the network did not fill it); an open collapsible banner
// folds by itself after a while. Both are events, not the steady frame.
bool BannersSettled(engine::World& w) {
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    if (!network) return true;
    for (const platform::InlineAd& view : network->Banners().Views())
        if (!view.hasAd || view.expanded) return false;
    return true;
}

constexpr double kFrameSeconds = 1.0 / 60;

template <typename Run>
long AllocationsOf(Run&& run) {
    rubout_test::allocations = 0;
    rubout_test::counting = true;
    run();
    rubout_test::counting = false;
    return rubout_test::allocations.load();
}

bool HasStrokes(const Map& map, const char* outcome) { return !StrokesFor(map.Pop(), outcome).empty(); }

std::vector<FingerStep> StrokesOf(const Map& map, const char* outcome) {
    std::vector<FingerStep> steps;
    for (const RecordedStroke* s : StrokesFor(map.Pop(), outcome)) steps.push_back(FingerStepOf(*s));
    return steps;
}

bool InCountdown() {
    return LevelPlaying() && MapController::map->drawnOne && MapController::map->countdown > 0;
}

// The game as a player starts it, on a fresh data folder, headless, brought
// through the loading screen to its first level with the outside services
// up. One at a time: the game's central parts are process-wide.
class PlayedGame {
  public:
    // `withAds`: consent is given and the ads load as in a player's game;
    // otherwise the form is answered "Do not consent" so it takes no stroke.
    explicit PlayedGame(bool openRenderer, bool withAds = false) {
        engine::log::SetStderrEnabled(false);
        game = Game::Create({.dataDir = data.Path(),
                             .contentRoot = engine::ContentRoot(),
                             .headless = true,
                             .openRenderer = openRenderer,
                             // The splash interstitial goes by itself.
                             .adsAutoClose = 1,
                             .consent = withAds ? "accept-all" : "reject-all"},
                            errors);
        if (!game) return;
        engine::World& w = game->world();
        started = RunFramesUntil(w, 90, [&] { return w.ActiveScene() == kGameScene && LevelPlaying(); }) &&
                  RunFramesUntil(w, 15, [] { return Vexlor::Scripts::FirebaseManager::InitComplete; }) &&
                  // Every unit holds its ad and none is on screen: what is left
                  // is the steady game with the ads framework idle under it.
                  (!withAds || RunFramesUntil(w, 60 * 120, [&w] { return AdsIdle(w); }));
        // The banners' loads answer too, when they fill within a few
        // seconds; a retry still waiting is the framework idling as well.
        if (started && withAds) RunFramesUntil(w, 60 * 15, [&w] { return BannersSettled(w); });
    }
    ~PlayedGame() {
        game.reset();
        engine::log::SetStderrEnabled(true);
    }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    bool Started() const { return started; }
    Game& get() { return *game; }
    engine::World& world() { return game->world(); }

    // Every map number of the level list, in its order.
    static std::vector<int> MapNumbers() {
        std::vector<int> numbers;
        for (const LevelNormal& entry : MapController::map->levelList.Level)
            if (const int number = MapNumberOfName(entry.name)) numbers.push_back(number);
        return numbers;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world().Frame();
    }

    void Finger(engine::PointerKind kind, engine::Vec2 reference) {
        auto* input = world().GetSubsystem<engine::Input>();
        input->Inject(engine::PointerEvent{kind, input->ReferenceToScreen(reference)});
    }

    // The finger goes down at the stroke's first point and moves along it,
    // one move a frame over the stroke's time, and stays down at its end.
    void StrokeWithoutLift(const FingerStep& stroke) {
        const int frames = static_cast<int>(std::ceil(stroke.seconds / kFrameSeconds));
        Finger(engine::PointerKind::Down, stroke.points.front());
        world().Frame();
        for (int i = 1; i <= frames; ++i) {
            Finger(engine::PointerKind::Move, PointAlong(stroke.points, static_cast<double>(i) / frames));
            world().Frame();
        }
    }

    void LiftAndSettle(const FingerStep& stroke) {
        Finger(engine::PointerKind::Up, stroke.points.back());
        Frames(60);
    }

    // Loads map `number` afresh and plays its winning strokes until its countdown runs.
    bool PlayUntilCountdown(int number) {
        if (!PickMap(world(), number)) return false;
        StrokePlayer player(world(), TapStoryAnswer);
        player.Play(StrokesOf(*CurrentMap(), "win"));
        return RunFramesUntil(world(), 30, [&] {
            player.Tick();
            return InCountdown();
        });
    }

  private:
    rubout_test::TempDir data;
    std::vector<engine::ContentError> errors;
    std::unique_ptr<Game> game;
    bool started = false;
};

// With drawing off, and with the headless offscreen renderer drawing every frame.
class SteadyFrame : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { Start(); }
    void TearDown() override { played.reset(); }

    // A fresh game, in place of the one before.
    void Start() {
        played.reset();
        played = std::make_unique<PlayedGame>(GetParam());
        if (!played->Started()) {
            ADD_FAILURE() << "the game did not reach its first level";
            return;
        }
        if (GetParam() && !played->get().renderer())
            GTEST_SKIP() << "no offscreen renderer here: " << played->get().rendererError();
    }
    bool Ready() const { return played->Started() && (!GetParam() || played->get().renderer()); }

    std::unique_ptr<PlayedGame> played;
};

TEST_P(SteadyFrame, EveryMapIdlesWithoutAllocating) {
    if (!Ready()) return;
    const std::vector<int> maps = PlayedGame::MapNumbers();
    ASSERT_FALSE(maps.empty());
    for (int number : maps) {
        SCOPED_TRACE(LevelTemplateName(number));
        ASSERT_TRUE(PickMap(played->world(), number));
        played->Frames(120);  // its animations, tweens and HUD texts under way
        EXPECT_EQ(AllocationsOf([&] { played->Frames(120); }), 0);
        EXPECT_TRUE(LevelPlaying());
    }
}

TEST_P(SteadyFrame, WithTheAdsLoadedAndIdleTheLevelFrameAllocatesNothing) {
    played.reset();
    played = std::make_unique<PlayedGame>(GetParam(), true);
    ASSERT_TRUE(played->Started()) << "the game did not reach its first level with every ad loaded";
    if (GetParam() && !played->get().renderer()) GTEST_SKIP() << "no offscreen renderer here";
    played->Frames(120);
    // The ad screen and the consent form look for their work every frame.
    EXPECT_EQ(AllocationsOf([&] { played->Frames(240); }), 0);
    EXPECT_TRUE(LevelPlaying());
}

TEST_P(SteadyFrame, WithAFullScreenAdUpTheFrameAllocatesNothing) {
    using namespace Vexlor::Scripts;
    played.reset();
    played = std::make_unique<PlayedGame>(GetParam(), true);
    ASSERT_TRUE(played->Started()) << "the game did not reach its first level with every ad loaded";
    engine::Renderer* renderer = played->get().renderer();
    if (GetParam() && !renderer) GTEST_SKIP() << "no offscreen renderer here";
    engine::World& w = played->world();
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    network->SetAutoClose(0);  // it stays up while it is measured
    auto* inter = AdsUtilities::InterstitialManager();
    ASSERT_NE(inter, nullptr);
    inter->ShowInterstitialWithoutWaiting("INTER_NEXT_112", {});
    ASSERT_TRUE(RunFramesUntil(w, 5, [&] { return network->OnScreen() && network->OnScreen()->opened; }))
        << "the interstitial did not open";
    // Its card's pictures made, the countdown under way.
    played->Frames(30);
    if (renderer) {
        EXPECT_TRUE(renderer->LastFrame().covered) << "the level is still drawn under the card";
    }
    // Once a second the countdown's label gets a new number, and after the
    // skip delay the close button comes: those frames lay out a text or
    // draw a picture for the first time (its texture handed over on the
    // frame after). Every other frame of the ad is the same card again and
    // must not touch the heap.
    const engine::GameObject* countdown = w.Find("Ad Screen/Screen/Countdown/Label");
    const engine::GameObject* close = w.Find("Ad Screen/Screen/Close");
    ASSERT_TRUE(countdown && countdown->GetComponent<engine::ui::Text>() && close);
    const engine::ui::Text& label = *countdown->GetComponent<engine::ui::Text>();
    long steady = 0;
    int steadyFrames = 0;
    bool changedBefore = false;
    for (int i = 0; i < 60 * 6; ++i) {
        const std::string shown = label.text;
        const bool closable = close->ActiveInHierarchy();
        const long made = AllocationsOf([&] { played->Frames(1); });
        const bool changed = label.text != shown || close->ActiveInHierarchy() != closable;
        if (!changed && !changedBefore) {
            steady += made;
            ++steadyFrames;
        }
        changedBefore = changed;
    }
    EXPECT_TRUE(close->ActiveInHierarchy()) << "the close button never came";
    EXPECT_GT(steadyFrames, 60 * 5);
    EXPECT_EQ(steady, 0) << "over " << steadyFrames << " frames of the ad";
    EXPECT_NE(network->OnScreen(), nullptr);
    EXPECT_TRUE(network->Close());
    // The ads' flags are the process's: the next game must find them idle.
    EXPECT_TRUE(RunFramesUntil(w, 60, [&w] { return AdsIdle(w); }));
    if (renderer) {
        EXPECT_FALSE(renderer->LastFrame().covered);
    }
}

TEST_P(SteadyFrame, WithABannerOnScreenAndAnOverlayIdleTheLevelFrameAllocatesNothing) {
    using namespace Vexlor::Scripts;
    played.reset();
    played = std::make_unique<PlayedGame>(GetParam(), true);
    ASSERT_TRUE(played->Started()) << "the game did not reach its first level with every ad loaded";
    if (GetParam() && !played->get().renderer()) GTEST_SKIP() << "no offscreen renderer here";
    engine::World& w = played->world();
    BannerAdManager* banners = AdsUtilities::BannerManager();
    ASSERT_NE(banners, nullptr);
    ASSERT_TRUE(RunFramesUntil(w, 60 * 20, [&] {
        BannerAd* unit = banners->Find("BANNER_PLAY_112");
        return unit && unit->IsLoaded();
    }));
    banners->ShowBanner("BANNER_PLAY_112");
    played->Frames(120);  // its impression and revenue are in
    const auto* network = w.GetSubsystem<platform::AdNetwork>();
    ASSERT_NE(network->Banners().OnScreenAt(platform::InlineKind::Banner, platform::AdAnchor::Bottom),
              nullptr);
    EXPECT_EQ(AllocationsOf([&] { played->Frames(240); }), 0);
    EXPECT_TRUE(LevelPlaying());
}

TEST_P(SteadyFrame, DrawnMapsAllocateNothingUnderASecondStroke) {
    if (!Ready()) return;
    int maps = 0;
    for (int number : PlayedGame::MapNumbers()) {
        ASSERT_TRUE(PickMap(played->world(), number));
        // A stroke the map answers by undoing it gives its masks back to the pool.
        if (CurrentMap()->PhysicalMap || !HasStrokes(*CurrentMap(), "undone")) continue;
        SCOPED_TRACE(LevelTemplateName(number));
        ++maps;
        const FingerStep stroke = StrokesOf(*CurrentMap(), "undone").front();

        played->Frames(60);
        played->StrokeWithoutLift(stroke);
        const size_t laid = scratch::scr->usingMask.size();
        ASSERT_GT(laid, 0u) << "the stroke laid no masks";
        played->LiftAndSettle(stroke);
        ASSERT_TRUE(LevelPlaying()) << "the undone stroke ended the level";
        ASSERT_TRUE(scratch::scr->usingMask.empty()) << "the undone stroke kept its masks";
        const size_t pooled = scratch::scr->waitMask.size();

        EXPECT_EQ(AllocationsOf([&] { played->StrokeWithoutLift(stroke); }), 0);
        EXPECT_EQ(scratch::scr->usingMask.size(), laid) << "the same stroke lays the same masks";
        EXPECT_EQ(scratch::scr->usingMask.size() + scratch::scr->waitMask.size(), pooled)
            << "a mask of the second stroke did not come from the pool";
        played->LiftAndSettle(stroke);
        EXPECT_TRUE(LevelPlaying());
    }
    EXPECT_GT(maps, 0) << "no drawn map with an undone stroke in the level list";
}

TEST_P(SteadyFrame, PhysicalMapsAllocateNothingOnceTheirCountdownRuns) {
    if (!Ready()) return;
    std::vector<int> physical;
    for (int number : PlayedGame::MapNumbers()) {
        ASSERT_TRUE(PickMap(played->world(), number));
        if (CurrentMap()->PhysicalMap && HasStrokes(*CurrentMap(), "win")) physical.push_back(number);
    }
    ASSERT_FALSE(physical.empty()) << "no physical map with winning strokes in the level list";
    for (int number : physical) {
        SCOPED_TRACE(LevelTemplateName(number));
        // A level once won cannot simply be picked again, so each map gets a game of its own.
        Start();
        if (!Ready()) return;
        // The first plays grow what the physics keeps for good (Box2D's
        // blocks, the contact pairs and lists) and run to their outcome, since
        // a chain reaction meets most of its contacts late in the countdown.
        // Two of them: a reloaded map starts over a broad-phase tree the
        // last one left behind, so its pieces meet in a slightly different
        // order and may touch one more pair at the peak than the very first
        // play did. The replay after them, started as the replay button
        // would, is the one measured.
        ASSERT_TRUE(played->PlayUntilCountdown(number)) << "its winning strokes start no countdown";
        played->Frames(30);
        ASSERT_TRUE(InCountdown()) << "an outcome came within half a second of the countdown";
        for (int warmUp = 0; warmUp < 2; ++warmUp) {
            while (InCountdown()) played->Frames(1);
            ASSERT_TRUE(played->PlayUntilCountdown(number))
                << "the map cannot be played again after its outcome";
        }

        // Pieces fall, slide and land on each other and on the sensors; the
        // frame that brings the outcome is left out.
        long steady = 0;
        int frames = 0;
        while (InCountdown()) {
            const long made = AllocationsOf([&] { played->world().Frame(); });
            if (!InCountdown()) break;
            steady += made;
            ++frames;
        }
        EXPECT_GE(frames, 30) << "too short a countdown to tell";
        EXPECT_EQ(steady, 0) << "over " << frames << " frames of the countdown";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, SteadyFrame, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OffscreenRenderer" : "NoRenderer";
                         });

TEST(SteadyFrameCounter, SeesTheGameAllocate) {
    PlayedGame played(false);
    ASSERT_TRUE(played.Started());
    // Loading a map clones its template: that allocates, and must be seen.
    const int first = PlayedGame::MapNumbers().front();
    EXPECT_GT(AllocationsOf([&] { PickMap(played.world(), first); }), 0);
}

}  // namespace
}  // namespace rubout::app
