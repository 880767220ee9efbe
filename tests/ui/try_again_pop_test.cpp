// The try-again countdown: five seconds in a hundred ticks, 5..1 then 0, and
// the end announced and the popup hidden, with or without a bar or listener.
#include "tests/ui/ui_test_support.h"

namespace ui_test {
namespace {

// The popup is built at the root of the world, outside the scene's canvas, and Start is not
// called: the countdown needs only the frames the tests run.
class TryAgainTest : public UiTest {
  protected:
    // The widgets are assigned while the batch is open; without the bar, slider stays null.
    void Make(bool withSlider) {
        engine::World::ActivationBatch batch(world());
        pop = Object("Try again", nullptr)->AddComponent<TryAgainPop>();
        pop->countDownTxt = Add<engine::ui::Text>("Seconds", &pop->gameObject());
        if (withSlider) pop->slider = Add<engine::ui::Slider>("Bar", &pop->gameObject());
        pop->reviceBtn = Button("Revive", &pop->gameObject());
    }
    // Frames until the popup hides (at most 8 s), noting every label seen.
    std::vector<std::string> RunOut() {
        // Starts with the label already on screen and adds one only when it changes, so a label
        // held for a second appears once.
        std::vector<std::string> labels{pop->countDownTxt->text};
        for (int frame = 0; frame < 480 && pop->gameObject().ActiveSelf(); ++frame) {
            Frames(1);
            ++frames;
            if (labels.back() != pop->countDownTxt->text) labels.push_back(pop->countDownTxt->text);
        }
        return labels;
    }
    TryAgainPop* pop = nullptr;
    // Counts only the frames RunOut runs; those a test runs itself have to be added by hand.
    int frames = 0;
};

TEST_F(TryAgainTest, CountsFiveSecondsDownAndAnnouncesTheEnd) {
    Build();
    Make(true);
    int finished = 0;
    pop->CountDownFinish.AddListener([&] { ++finished; });
    pop->Show(true);
    EXPECT_EQ(pop->countDownTxt->text, "5");

    Frames(60);  // 1 s
    EXPECT_EQ(pop->countDownTxt->text, "4");
    // The first tick falls at once, so 1 s holds 20 or 21 ticks of 0.01 each: 0.80 or 0.79.
    EXPECT_NEAR(pop->slider->Value(), 0.8f, 0.02f);
    EXPECT_EQ(finished, 0);

    const auto labels = RunOut();
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(pop->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(pop->slider->Value(), 0);
    EXPECT_NEAR((60 + frames) / 60.0, 4.95, 0.05) << "the hundredth tick comes after 99 steps of 0.05 s";

    // Two more seconds would hold 40 ticks if the repetition went on.
    Frames(120);
    EXPECT_EQ(finished, 1) << "the repetition has stopped";
}

TEST_F(TryAgainTest, WithoutABarOrListenerItStillEndsAndHides) {
    Build();
    Make(false);
    pop->Show(true);
    const auto labels = RunOut();
    EXPECT_EQ(labels, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(pop->gameObject().ActiveSelf());
}

TEST_F(TryAgainTest, ShowingAgainRestartsFromFive) {
    Build();
    Make(true);
    int finished = 0;
    pop->CountDownFinish.AddListener([&] { ++finished; });
    pop->Show(true);
    // After 2.5 s about half of the countdown is gone. The second Show must replace it: a leftover
    // repetition would shorten the time measured below or announce the end twice.
    Frames(150);
    pop->Show(true);
    EXPECT_EQ(pop->countDownTxt->text, "5");
    EXPECT_FLOAT_EQ(pop->slider->Value(), 0.99f);
    RunOut();
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(frames / 60.0, 4.95, 0.05);
}

TEST_F(TryAgainTest, ReviveOnlyReportsThePress) {
    Build();
    Make(true);
    pop->Show(true);
    Frames(1);
    pop->reviceBtn->Tap();
    EXPECT_TRUE(Sent("CLICK_BTN_REVIVE"));
    // The press is logged, but it does not hide the popup.
    EXPECT_TRUE(pop->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace ui_test
