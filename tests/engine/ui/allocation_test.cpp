// A screen of UI is drawn and tapped sixty times a second; in steady state
// a frame must not touch the heap. This binary counts every operator new of
// the process, so it holds nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/ui/button.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/allocation_counter.h"
#include "ui_fixture.h"

using rubout_test::allocations;
using rubout_test::counting;

namespace engine::test {
namespace {

class SteadyUiTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        if (!Drawn()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError();
        if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"))
            GTEST_SKIP() << "the Noto fonts are not installed";
        // A HUD: a panel, buttons with labels, a progress bar, a timer.
        Box("Panel", 0, 1600, 1080, 320, {0, 0, 0, 0.5f});
        for (int i = 0; i < 4; ++i) {
            ui::Image* image = Box("Button", 40 + 260.0f * i, 1650, 220, 220, {1, 0.5f, 0, 1});
            image->gameObject().AddComponent<ui::Button>()->onClick.AddListener([this] { ++clicks; });
            auto* label = Rect("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &image->gameObject());
            auto* text = label->gameObject().AddComponent<ui::Text>();
            text->text = i == 0 ? "Level 12" : i == 1 ? "المستوى" : i == 2 ? "レベル" : "Cấp độ";
            text->alignment = TextAlignment::MiddleCenter;
            label->gameObject().AddComponent<ui::Outline>();
        }
        auto* bar = Rect("Bar", {0, 0}, {0, 0}, {100, 400}, {900, 500});
        bar->gameObject().AddComponent<ui::Image>();
        slider = bar->gameObject().AddComponent<ui::Slider>();
        slider->fillRect = Rect("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &bar->gameObject());
        slider->fillRect->gameObject().AddComponent<ui::Image>()->color = {0, 1, 0, 1};
        slider->onValueChanged.AddListener([this](float v) { last = v; });
        ui::Image* timer = Box("Timer", 400, 800, 300, 300, {1, 1, 1, 1});
        timer->type = ui::ImageType::Filled;
        this->timer = timer;
    }
    ui::Slider* slider = nullptr;
    ui::Image* timer = nullptr;
    int clicks = 0;
    float last = 0;
};

TEST_F(SteadyUiTest, FramesOfTapsDragsAndChangingFillsAllocateNothing) {
    auto frameOf = [&](int i) {
        // Taps on a button, a drag along the bar, the timer running down.
        float along = static_cast<float>(i % 50) / 50;
        if (i % 10 == 0) Press(Screen(150, 1760));
        if (i % 10 == 5) Release(Screen(150, 1760));
        if (i % 100 == 50) Press(Screen(100 + 800 * along, 450));
        if (i % 100 > 50) Move(Screen(100 + 800 * along, 450));
        if (i % 100 == 99) Release(Screen(900, 450));
        timer->fillAmount = 1 - along;
        Frame();
    };
    for (int i = 0; i < 200; ++i) frameOf(i);  // everything drawn once, every list at its size
    int clicksBefore = clicks;
    allocations = 0;
    counting = true;
    for (int i = 200; i < 400; ++i) frameOf(i);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(clicks, clicksBefore) << "the taps did land";
    EXPECT_GT(last, 0.5f) << "the drag did move the bar";
}

}  // namespace
}  // namespace engine::test
