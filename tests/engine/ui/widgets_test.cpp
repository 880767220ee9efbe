// Sliders, toggles and input fields.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/anim/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/window/event_pump.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Drives the widgets both by direct calls and by injected taps, drags and typing, then compares
// their value, their visible parts and what their listeners heard. Injected input is acted on when
// the next frame runs, while values set from code show in the widget at once. Listeners append to
// a vector, so one comparison proves the order of the notifications and that nothing extra was
// sent. Colour checks are left out when there is no GL context; the rest works without one, except
// the last test, which sends SDL events through the event pump.
class SliderTest : public UiTest {
  public:
    // A bar 800 x 100 units from canvas (100, 400), its fill stretched from
    // the left of a fill area spanning the bar.
    void SetUp() override {
        UiTest::SetUp();
        auto* bar = Rect("Bar", {0, 0}, {0, 0}, {100, 400}, {900, 500});
        bar->gameObject().AddComponent<ui::Image>()->color = {0, 0, 1, 1};
        slider = bar->gameObject().AddComponent<ui::Slider>();
        // Area and fill are both stretched with zero offsets, so the fill's anchors are directly
        // fractions of the bar: an anchorMax.x of 0.4 covers 320 of its 800 units.
        auto* area = Rect("Fill Area", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &bar->gameObject());
        fill = Rect("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &area->gameObject());
        fill->gameObject().AddComponent<ui::Image>()->color = {0, 1, 0, 1};
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    // The colour a fraction of the way along the bar.
    Rgba8 Along(float fraction) {
        // Samples at 450, halfway up the bar. A fraction of 0.35 is canvas x 380, which is pixel
        // 95.
        Vec2 p = Screen(100 + 800 * fraction, 450);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    ui::Slider* slider = nullptr;
    ui::RectTransform* fill = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, TheValueSetsTheFill) {
    slider->SetValue(0.4f);
    // No frame has run yet: SetValue itself moves the anchors.
    EXPECT_EQ(fill->anchorMin, Vec2(0, 0));
    EXPECT_EQ(fill->anchorMax, Vec2(0.4f, 1));
    Frame();
    if (Drawn()) {
        // The samples lie 0.05 of the bar, 10 pixels, on either side of the fill's end at 0.4,
        // well clear of its edge.
        EXPECT_TRUE(Near(Along(0.35f), kGreen));
        EXPECT_TRUE(Near(Along(0.45f), kBlue));
    }
    // Other ranges and directions.
    struct Case {
        float min, max;
        bool whole;
        ui::SliderDirection direction;
        float set, value;
        Vec2 anchorMin, anchorMax;
    };
    using D = ui::SliderDirection;
    // The value's share of the range becomes the fill's length, measured from the side the
    // direction starts at. For 12.5 in 10 to 20 the share is 0.25, and from the right that leaves
    // anchorMin.x at 0.75. With whole numbers 2.6 becomes 3, a share of 0.6. The same slider
    // serves all cases, so a vertical one must also reset the x anchors that the right-to-left one
    // left behind.
    const Case cases[] = {
        {0, 5, false, D::LeftToRight, 2, 2, {0, 0}, {0.4f, 1}},
        {0, 5, true, D::LeftToRight, 2.6f, 3, {0, 0}, {0.6f, 1}},
        {0, 5, false, D::LeftToRight, 9, 5, {0, 0}, {1, 1}},
        {0, 5, false, D::LeftToRight, -1, 0, {0, 0}, {0, 1}},
        {10, 20, false, D::RightToLeft, 12.5f, 12.5f, {0.75f, 0}, {1, 1}},
        {0, 1, false, D::BottomToTop, 0.3f, 0.3f, {0, 0}, {1, 0.3f}},
        {0, 1, false, D::TopToBottom, 0.3f, 0.3f, {0, 0.7f}, {1, 1}},
    };
    for (const Case& c : cases) {
        // Range, rounding and direction go in before SetValue, which clamps and places the fill by
        // them.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->direction = c.direction;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
        EXPECT_NEAR(fill->anchorMin.x, c.anchorMin.x, 1e-5) << c.set;
        EXPECT_NEAR(fill->anchorMin.y, c.anchorMin.y, 1e-5) << c.set;
        EXPECT_NEAR(fill->anchorMax.x, c.anchorMax.x, 1e-5) << c.set;
        EXPECT_NEAR(fill->anchorMax.y, c.anchorMax.y, 1e-5) << c.set;
    }
}

TEST_F(SliderTest, AFilledImageGetsTheAmountAndListenersHearOnlyChanges) {
    auto* image = fill->GetComponent<ui::Image>();
    // For a filled image the slider writes fillAmount and leaves the anchors alone, so the
    // rectangle must stay stretched as set here.
    image->type = ui::ImageType::Filled;
    image->fillMethod = ui::FillMethod::Horizontal;
    fill->anchorMax = {1, 1};
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_EQ(fill->anchorMax, Vec2(1, 1)) << "left stretched";
    // Three of these five calls are silent: the repeated 0.25 changes nothing, 0.5 is set without
    // notifying, and 3 clamps to the 1 already held. Only 0.25 and the 1 that came from 2 are
    // heard.
    slider->SetValue(0.25f);
    slider->SetValueWithoutNotify(0.5f);
    slider->SetValue(2);  // clamped to 1
    slider->SetValue(3);  // still 1
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1}));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueAndTweensMoveIt) {
    Frame();
    Press(Screen(100 + 800 * 0.3f, 450));
    Frame();
    // The press is at canvas x 340, pixel 85. The tolerance of 0.01 is 8 units, or 2 pixels, of
    // the bar.
    EXPECT_NEAR(slider->Value(), 0.3f, 0.01f);
    Move(Screen(100 + 800 * 0.8f, 1500));  // off the bar: the drag still follows along it
    Frame();
    EXPECT_NEAR(slider->Value(), 0.8f, 0.01f);
    // Past the bar's right end at 900, and off the screen too, so the drag is held at the maximum.
    Move(Screen(2000, 450));
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    Release(Screen(2000, 450));
    Frame();
    slider->SetInteractable(false);
    // This point is halfway along the bar, so a tap that got through would set 0.5.
    TapAt(Screen(500, 450));
    EXPECT_FLOAT_EQ(slider->Value(), 1) << "not when it is not interactable";

    // The chapter bar fills by a tween.
    auto& tweens = world.AddSubsystem<TweenRunner>();
    // The slider is still not interactable: that stops taps, not SetValue from code. The tween
    // starts from the current 1 and ends on 0.2 after half a second.
    tweens.TweenFloat(
        slider->gameObject(), [this] { return slider->Value(); }, [this](float v) { slider->SetValue(v); },
        0.2f, 0.5f);
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0.2f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.2f);
}

using ToggleTest = UiTest;

TEST_F(ToggleTest, ATapFlipsItAndTheCheckMarkFollows) {
    ui::Image* box = Box("Toggle", 100, 100, 200, 200, {1, 1, 1, 1});
    auto* toggle = box->gameObject().AddComponent<ui::Toggle>();
    ui::Image* check = Box("Check", 50, 50, 100, 100, {0, 1, 0, 1}, &box->gameObject());
    // The mark covers the spot tapped below, so it is kept out of hit testing and leaves the tap
    // to the toggle's box.
    check->raycastTarget = false;
    toggle->graphic = check;
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    // Starts the toggle off without a notification, so the list begins empty, yet the mark must
    // already be hidden.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    Frame();
    TapAt(Screen(200, 200));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    if (Drawn()) {
        EXPECT_TRUE(Near(Pixel(50, kHeight - 50), kGreen));
    }
    TapAt(Screen(200, 200));
    EXPECT_FALSE(toggle->IsOn());
    // This flips it on and is heard. Setting the value it already has is silent, and a tap while
    // not interactable is ignored, so the list ends at three entries.
    toggle->Tap();
    toggle->SetIsOn(true);  // already on
    toggle->SetInteractable(false);
    toggle->Tap();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

class InputFieldTest : public UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        ui::Image* back = Box("Input", 100, 100, 600, 150, {1, 1, 1, 1});
        field = back->gameObject().AddComponent<ui::InputField>();
        auto* label = Rect("Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &back->gameObject());
        shown = label->gameObject().AddComponent<ui::Text>();
        auto* hint = Rect("Placeholder", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &back->gameObject());
        placeholder = hint->gameObject().AddComponent<ui::Text>();
        placeholder->text = "Level number";
        field->textComponent = shown;
        field->placeholder = placeholder;
        field->contentType = ui::ContentType::IntegerNumber;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        // Another control to tap, for the test that ends an edit by tapping away from the field.
        Box("Elsewhere", 100, 1000, 300, 300, {0, 0, 1, 1})->gameObject().AddComponent<ui::Button>();
        Frame();
    }
    void Type(const std::string& s) {
        // Text goes to the UI input, not to the field, so it arrives only if the field has the
        // focus when the frame runs.
        ui->InjectText({TextInputKind::Text, s});
        Frame();
    }
    ui::InputField* field = nullptr;
    ui::Text* shown = nullptr;
    ui::Text* placeholder = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, AnIntegerFieldTakesOnlyDigitsAndALeadingMinus) {
    struct Case {
        const char* typed;
        const char* text;
    };
    // Unwanted characters are dropped one by one and the rest is kept, so "1.5" gives "15". A
    // minus survives only as the first character: "--1" keeps one, "5-" none. Digits of other
    // scripts are dropped too.
    const Case cases[] = {
        {"12a3", "123"}, {"-5", "-5"},  {"5-", "5"}, {"--1", "-1"},
        {" 7 ", "7"},    {"1.5", "15"}, {"٣4", "4"}, {"abc", ""},
    };
    for (const Case& c : cases) {
        // Typing adds to what is there, so the field is emptied before each case.
        field->SetText("");
        field->Focus();
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.text) << c.typed;
        field->SetText(c.typed);
        EXPECT_EQ(field->GetText(), c.text) << "set from code: " << c.typed;
    }
    // The standard type lifts the digit filter. The third letter takes three bytes in UTF-8, so a
    // limit of 4 bytes would cut through it.
    field->contentType = ui::ContentType::Standard;
    field->characterLimit = 4;
    field->SetText("Tiếng Việt");
    EXPECT_EQ(field->GetText(), "Tiến") << "a limit counts characters, not bytes";
}

TEST_F(InputFieldTest, ATapFocusesItAndEnterOrATapElsewhereEndsTheEdit) {
    Type("9");
    EXPECT_EQ(field->GetText(), "") << "typing goes nowhere without the focus";
    EXPECT_TRUE(placeholder->Enabled());
    TapAt(Screen(300, 170));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(ui->Focused(), field);
    Type("42");
    EXPECT_EQ(shown->text, "42");
    EXPECT_FALSE(placeholder->Enabled());
    // All three are queued for one frame and must be taken in order: "42" loses its 2, gains a 7,
    // and is then submitted as "47".
    ui->InjectText({TextInputKind::Backspace, {}});
    ui->InjectText({TextInputKind::Text, "7"});
    ui->InjectText({TextInputKind::Submit, {}});
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"47"}));
    TapAt(Screen(300, 170));
    TapAt(Screen(300, 170));  // tapping it again keeps the edit going
    EXPECT_TRUE(field->IsFocused());
    // The new edit carries on from the text already there, so the 1 lands after "47".
    Type("1");
    TapAt(Screen(200, 1100));  // on the other button
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"47", "471"}));
    field->SetInteractable(false);
    TapAt(Screen(300, 170));
    EXPECT_FALSE(field->IsFocused());
    // Hidden mid-edit, it just loses the focus.
    field->SetInteractable(true);
    field->Focus();
    field->gameObject().SetActive(false);
    // The focus is dropped at once, without a frame, and onEndEdit is not called: the list still
    // holds the two earlier edits.
    EXPECT_EQ(ui->Focused(), nullptr);
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(InputFieldTest, TheWindowsTypingReachesTheFocusedField) {
    // The pump reads events only with an open display, so this test cannot run without one.
    REQUIRE_PIXELS();
    auto& pump = world.AddSubsystem<EventPump>();
    field->Focus();
    Frame();  // the input module takes the pump's typing from its first frame
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "3x1", sizeof text.text.text);
    SDL_PushEvent(&text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&backspace);
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&enter);
    // Poll takes the SDL events and the frame hands them to the field: "3x1" is filtered to "31",
    // backspace leaves "3", and return ends the edit.
    pump.Poll(world);
    Frame();
    EXPECT_EQ(ended, (std::vector<std::string>{"3"}));
}

}  // namespace
}  // namespace engine::test
