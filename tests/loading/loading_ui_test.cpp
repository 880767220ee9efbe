// The loading screen against the real ads framework and simulated network:
// how long the bar fills, what its label counts, when the framework ends
// it early, and what runs at its end in which order.
#include "sdk/loading/loading_ui.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

class Loading : public AdsFixture {
  protected:
    // The screen as the loading scene has it: a bar with a fillable image,
    // a label, and the scene's own completion listener (the game scene's
    // load), which notes whether the normal wave had been asked for by then.
    void Make(LoadAdGroup priority, LoadAdGroup normal, platform::AdNetworkConfig config = Network()) {
        Build(std::move(priority), std::move(normal), std::move(config));
        engine::World::ActivationBatch batch(*world);
        engine::GameObject* object = world->CreateObject("Loading");
        engine::GameObject* bar = world->CreateObject("Bar", object);
        bar->AddComponent<engine::ui::Image>();
        engine::GameObject* label = world->CreateObject("Label", object);
        screen = object->AddComponent<LoadingUI>();
        screen->loadingBar = bar;
        screen->percent = label->AddComponent<engine::ui::Text>();
        screen->loadingCompleteEvent.AddListener([this] {
            completions.push_back(world->clock().Time());
            normalAskedAtCompletion = NormalAsked();
        });
    }
    bool NormalAsked() const {
        const auto ids = LoadedUnitIds();
        return std::find(ids.begin(), ids.end(), "n1") != ids.end();
    }
    // Frames until `seconds`, noting each new label text.
    void RunNoting(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world->Frame();
            const std::string& text = screen->percent->text;
            if (labels.empty() || labels.back() != text) labels.push_back(text);
        }
    }
    bool Logged(const std::string& text) const { return log().Has(engine::log::Level::Error, text); }

    LoadingUI* screen = nullptr;
    std::vector<double> completions;
    std::vector<std::string> labels;
    bool normalAskedAtCompletion = false;
};

LoadAdGroup SplashGroup() {
    LoadAdGroup g;
    g.listInterOrder = {Unit("INTER_SPLASH_112", "s1")};
    g.listAOAOrder = {AppOpenUnit("AOA_SPLASH_112", "a1", AppOpenPosition::AppOpen)};
    return g;
}
LoadAdGroup NormalGroup() {
    LoadAdGroup g;
    g.listInterOrder = {Unit("INTER_NEXT_112", "n1")};
    return g;
}

TEST_F(Loading, TheBarFillsOverItsTimeAndTheSplashAdsComeAtTheEnd) {
    // The network never fills, so nothing ends the fill early.
    Make(SplashGroup(), NormalGroup(), Network(0.0));
    ads->InitLoadAds();
    RunNoting(6);
    ASSERT_EQ(completions.size(), 1u);
    // 100 or 101 steps of 0.05 s and the last tenth.
    EXPECT_GT(completions[0], 5.1 - 1e-6);
    EXPECT_LT(completions[0], 5.2);
    EXPECT_TRUE(Logged("showAOA"));
    EXPECT_FALSE(ads->isLoadingGame);
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_FLOAT_EQ(screen->BarValue(), 1);
    // 1 % first (0 only before the first step), 100 % last, and the float
    // sums show a few numbers twice, so fewer than a hundred distinct ones.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "");
    EXPECT_EQ(labels[1], "Loading 1%");
    EXPECT_EQ(labels.back(), "Loading 100%");
    EXPECT_LT(labels.size(), 101u);
    EXPECT_GT(labels.size(), 80u);
    EXPECT_TRUE(normalAskedAtCompletion) << "the framework's listeners run before the scene's";
}

TEST_F(Loading, WithoutANetworkAtStartItFillsInThreeSecondsAndLoadsNoNormalWave) {
    Make(SplashGroup(), NormalGroup(), Network(0.0));
    services->reachability().Force(false);
    ads->InitLoadAds();
    RunNoting(4);
    ASSERT_EQ(completions.size(), 1u);
    // 100 or 101 steps of 0.03 s and the last tenth.
    EXPECT_GT(completions[0], 3.1 - 1e-6);
    EXPECT_LT(completions[0], 3.2);
    EXPECT_FALSE(normalAskedAtCompletion);
    services->reachability().Force(true);
    RunNoting(1);
    EXPECT_FALSE(NormalAsked()) << "the normal wave is left to the framework's later calls";
}

TEST_F(Loading, EveryPriorityAdLoadedEndsTheFillEarlyAndShowsTheSplashAppOpenAd) {
    // Both priority units answer about two seconds in.
    Make(SplashGroup(), NormalGroup(), Network(1.0, 1.9));
    ads->InitLoadAds();
    RunNoting(3);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_GT(completions[0], 1.9);
    EXPECT_LT(completions[0], 2.3);
    EXPECT_FLOAT_EQ(screen->BarValue(), 1) << "the bar jumps to full at the early end";
    // The label had counted to about 40 % before it jumped.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.back(), "Loading 100%");
    const std::string before = labels[labels.size() - 2];
    const int shownPercent = std::stoi(before.substr(std::string("Loading ").size()));
    EXPECT_GE(shownPercent, 36) << before;
    EXPECT_LE(shownPercent, 44) << before;
    const platform::FullScreenAd* shown = network->OnScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, platform::AdFormat::AppOpen) << "the app-open ad has the screen";
    EXPECT_TRUE(AppOpenAd::IsShowing);
    // No second end when the fill would have run out.
    RunNoting(4);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(Loading, WithNoAdsItCompletesAtOnceAndAsksForNoAd) {
    noAds = true;
    Make(SplashGroup(), NormalGroup(), Network(1.0, 0.2));
    ads->InitLoadAds();
    RunNoting(0.2);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0], 0.1, 2.0 / 60);
    EXPECT_FALSE(ads->isLoadingGame);
    EXPECT_FALSE(ads->firstOpen);
    // The timed fill still runs and ends in a second completion: a scene
    // change would have removed the screen by then.
    RunNoting(5.2);
    EXPECT_EQ(completions.size(), 2u);
    EXPECT_FALSE(Logged("showAOA"));
    EXPECT_EQ(network->OnScreen(), nullptr);
}

}  // namespace
}  // namespace ads_test
