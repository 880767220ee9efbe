// Which widget a tap lands on, and what a press, a drag and a release do.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Buttons that write their name into one shared string when clicked, so a test can compare which
// were clicked, how often and in what order.
class ButtonTest : public UiTest {
  protected:
    // A button with a coloured image over a rectangle in canvas units.
    ui::Button* AddButton(const std::string& name, float x, float y, float w, float h,
                          GameObject* parent = nullptr) {
        ui::Image* image = Box(name, x, y, w, h, {1, 0, 0, 1}, parent);
        auto* button = image->gameObject().AddComponent<ui::Button>();
        // The name is captured by value because the listener outlives this call and the string the
        // parameter refers to. The semicolon keeps clicks apart: two on "A" read "A;A;".
        button->onClick.AddListener([this, name] { clicks += name + ";"; });
        return button;
    }
    std::string clicks;
};

// Frames nobody touches lay nothing out for input; the first tap after the
// UI moved must still find it where it now is, not where the last layout put it.
TEST_F(ButtonTest, ATapAfterUntouchedFramesFindsTheWidgetWhereItMoved) {
    ui::Button* button = AddButton("Play", 100, 100, 200, 200);
    Frame();
    TapAt(Screen(200, 200));
    ASSERT_EQ(clicks, "Play;");
    Frame();
    // Moved after the last frame was laid out.
    button->transform().SetLocalPosition({400, 600, 0});
    // The button covered 100 to 300 both ways, so a tap here would miss it if the hit test still
    // used the old layout. No Frame() comes between the move and this tap.
    const Vec2 now = Screen(600, 800);
    TapAt(now);
    EXPECT_EQ(clicks, "Play;Play;");
    auto point = ui->PressPointOf(*button);
    ASSERT_TRUE(point.has_value());
    // The point given for pressing the button has to follow the move too, to within half a pixel.
    EXPECT_NEAR(point->x, now.x, 0.5f);
    EXPECT_NEAR(point->y, now.y, 0.5f);
}

TEST_F(ButtonTest, ATapGoesToTheTopmostWidgetThatTakesIt) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything; the fixture is
        // passed in for those that add widgets.
        void (*arrange)(ui::Button& lower, ui::Button& upper, ButtonTest& test);
        const char* clicked;               // tapping where both are
        const char* lowerOnly = "Lower;";  // tapping where only the lower one is
    };
    const Case cases[] = {
        {"the later sibling is on top", [](ui::Button&, ui::Button&, ButtonTest&) {}, "Upper;"},
        {"one that is not interactable takes the tap and does nothing",
         [](ui::Button&, ui::Button& upper, ButtonTest&) { upper.SetInteractable(false); }, ""},
        {"an inactive one is not there",
         [](ui::Button&, ui::Button& upper, ButtonTest&) { upper.gameObject().SetActive(false); }, "Lower;"},
        {"one shrunk to nothing (a popup about to grow) is not hit",
         [](ui::Button&, ui::Button& upper, ButtonTest&) {
             // With no width or height left there is no area for a tap to land in, although the
             // object is still active.
             upper.gameObject().transform().SetLocalScale({0, 0, 1});
         },
         "Lower;"},
        {"an image that is no raycast target lets the tap through",
         [](ui::Button&, ui::Button& upper, ButtonTest&) {
             // The image is still there, but taps ignore it. As it is what makes the upper button
             // hittable, the button is passed over with it.
             upper.GetComponent<ui::Image>()->raycastTarget = false;
         },
         "Lower;"},
        {"a disabled button's image still blocks",
         [](ui::Button&, ui::Button& upper, ButtonTest&) { upper.SetEnabled(false); }, ""},
        {"a label on a button hands the tap to the button",
         [](ui::Button&, ui::Button& upper, ButtonTest& t) {
             // Stretched over the whole button, so the tap meets the label first. The label has no
             // click of its own, and the click has to go to the button above it in the hierarchy.
             auto* label = t.Rect("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &upper.gameObject());
             label->gameObject().AddComponent<ui::Text>()->text = "Play";
         },
         "Upper;"},
        {"a panel over both stops the tap",
         [](ui::Button&, ui::Button&, ButtonTest& t) {
             // Covers the whole canvas, including the spot where only the lower button is, so both
             // taps are expected to click nothing. It is created after the buttons' parent and so
             // lies above them.
             t.Box("Blocker", 0, 0, 1080, 1920, {0, 0, 0, 0.5f});
         },
         "", ""},
        {"a canvas drawn above wins over the hierarchy",
         [](ui::Button& lower, ui::Button&, ButtonTest& t) {
             GameObject* top = t.world.CreateObject("Popup Canvas");
             top->AddComponent<ui::Canvas>()->sortingOrder = 10;
             top->AddComponent<ui::CanvasScaler>();
             // Takes the lower button out from under the shared parent. The order between canvases
             // now decides, and no longer the order of siblings.
             lower.gameObject().SetParent(top, false);
         },
         "Lower;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = world.CreateObject("Screen", canvasObject);
        // Anchors at the corners and no extra size make this parent exactly as large as the
        // canvas, so positions inside it are canvas positions.
        root->AddComponent<ui::RectTransform>()->anchorMin = {0, 0};
        root->GetComponent<ui::RectTransform>()->anchorMax = {1, 1};
        root->GetComponent<ui::RectTransform>()->sizeDelta = {0, 0};
        ui::Button* lower = AddButton("Lower", 200, 200, 400, 200, root);
        ui::Button* upper = AddButton("Upper", 300, 250, 400, 200, root);
        c.arrange(*lower, *upper, *this);
        Frame();
        clicks.clear();
        // The lower button covers x 200 to 600 and y 200 to 400, the upper one x 300 to 700 and y
        // 250 to 450, so (400, 300) lies in both.
        TapAt(Screen(400, 300));
        EXPECT_EQ(clicks, c.clicked);
        clicks.clear();
        // Left of 300 and under 250 in y, so outside the upper button but inside the lower one.
        TapAt(Screen(250, 220));
        EXPECT_EQ(clicks, c.lowerOnly);
        world.Destroy(root);
        // The popup canvas and the blocker are not children of root and would survive it. A
        // blocker left behind would swallow the taps of the next case.
        if (GameObject* popup = world.Find("Popup Canvas")) world.Destroy(popup);
        if (GameObject* blocker = world.Find("Canvas/Blocker")) world.Destroy(blocker);
        // Lets the destruction take effect before the next case builds widgets with the same
        // names.
        Frame();
    }
}

TEST_F(ButtonTest, PressingAndReleasingOnTheSameButtonClicksIt) {
    AddButton("A", 100, 100, 300, 300);
    AddButton("B", 600, 100, 300, 300);
    Frame();
    const Vec2 a = Screen(250, 250), b = Screen(750, 250), nowhere = Screen(500, 1500);
    // A frame step ignores its position; the lists just put a there.
    struct Step {
        char kind;  // p press, m move, r release, f frame
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* clicks;
    };
    // A click needs the press and the release on the same button, wherever the pointer went in
    // between. Input that arrives between two frames is handled in order and not merged: in the
    // last case the release on A and the press on B share a frame, and both buttons are clicked.
    const std::vector<Case> cases = {
        {"press and release", {{'p', a}, {'f', a}, {'r', a}, {'f', a}}, "A;"},
        {"both between two frames", {{'p', a}, {'r', a}, {'f', a}}, "A;"},
        {"dragged off and released",
         {{'p', a}, {'f', a}, {'m', nowhere}, {'f', a}, {'r', nowhere}, {'f', a}},
         ""},
        {"dragged off and back",
         {{'p', a}, {'f', a}, {'m', nowhere}, {'f', a}, {'m', a}, {'f', a}, {'r', a}, {'f', a}},
         "A;"},
        {"pressed elsewhere, released on it",
         {{'p', nowhere}, {'f', a}, {'m', a}, {'f', a}, {'r', a}, {'f', a}},
         ""},
        {"pressed on one, released on another",
         {{'p', a}, {'f', a}, {'m', b}, {'f', a}, {'r', b}, {'f', a}},
         ""},
        {"released, then pressed and released again",
         {{'p', a}, {'f', a}, {'r', a}, {'p', b}, {'f', a}, {'r', b}, {'f', a}},
         "A;B;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        for (const Step& s : c.steps) {
            if (s.kind == 'p') Press(s.at);
            if (s.kind == 'm') Move(s.at);
            if (s.kind == 'r') Release(s.at);
            if (s.kind == 'f') Frame();
        }
        EXPECT_EQ(clicks, c.clicks);
        // No press may be left over, since the next case uses the same two buttons.
        EXPECT_EQ(ui->Pressed(), nullptr);
    }
}

TEST_F(ButtonTest, ThePressedLookShowsWhileHeldOverItAndTheDisabledLookWhileNotInteractable) {
    ui::Button* button = AddButton("A", 100, 100, 300, 300);
    auto* image = button->GetComponent<ui::Image>();
    EXPECT_EQ(button->targetGraphic.Get(), image) << "the graphic on its object by default";
    Frame();
    Press(Screen(250, 250));
    Frame();
    // The state is checked with or without a GL context; only the pixel checks depend on one.
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->StateTint(), button->pressedColor);
    if (Drawn()) {
        // The tint is multiplied into the colour: full red, 255, comes out near 199, about 0.78 of
        // it, while green and blue stay 0.
        EXPECT_TRUE(Near(Pixel(62, kHeight - 62), {199, 0, 0, 255}));
    }
    Move(Screen(800, 800));
    Frame();
    // Only the look is given up here. The press still belongs to the button, which is why moving
    // back below shows it as pressed again.
    EXPECT_FALSE(button->IsPressed()) << "off the button while held";
    EXPECT_EQ(image->StateTint(), button->normalColor);
    Move(Screen(250, 250));
    Frame();
    EXPECT_EQ(image->StateTint(), button->pressedColor);
    Release(Screen(250, 250));
    Frame();
    EXPECT_EQ(image->StateTint(), button->normalColor);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1})) << "the look never touches the colour itself";

    button->SetInteractable(false);
    // No frame has run since the change, so the tint has to be set by SetInteractable itself.
    EXPECT_EQ(image->StateTint(), button->disabledColor);
    Frame();
    if (Drawn()) {
        EXPECT_TRUE(Near(Pixel(62, kHeight - 62), {99, 0, 0, 255}));
    }
    button->SetInteractable(true);
    EXPECT_EQ(image->StateTint(), button->normalColor);
}

TEST_F(ButtonTest, ListenersRunInOrderAndComeAndGoSafely) {
    engine::FailFastOff forgiving;  // the game's own behaviour, not the tests'
    log::SetStderrEnabled(false);
    log::Capture capture;
    ui::Button* button = AddButton("A", 100, 100, 300, 300);
    // Removes the listener AddButton installed, so the calls and the count below concern only the
    // ones added here.
    button->onClick.RemoveAllListeners();
    std::string calls;
    ui::ListenerId second;
    button->onClick.AddListener([&] { calls += "1"; });
    second = button->onClick.AddListener([&] { calls += "2"; });
    // Declared before the lambda so that it can be captured by reference; the id is filled in
    // before Tap() first runs the listener.
    ui::ListenerId selfRemoving;
    selfRemoving = button->onClick.AddListener([&] {
        calls += "3";
        // The listener removes itself and then goes on using its captures, so the list must keep
        // it alive until it returns.
        button->onClick.RemoveListener(selfRemoving);
        button->onClick.AddListener([&] { calls += "4"; });
    });
    button->onClick.AddListener([&] { throw std::runtime_error("listener broke"); });
    button->onClick.AddListener([&] { calls += "5"; });
    button->Tap();
    EXPECT_EQ(calls, "1235") << "the new one waits, the throwing one is skipped past";
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "listener broke"));
    calls.clear();
    EXPECT_TRUE(button->onClick.RemoveListener(second));
    EXPECT_FALSE(button->onClick.RemoveListener(second));
    button->Tap();
    // The list is now 1, the throwing one, 5 and 4: the second was removed by id, the third
    // removed itself, and 4 was added at the end. That also makes the four counted below.
    EXPECT_EQ(calls, "154");
    EXPECT_EQ(button->onClick.ListenerCount(), 4u);
    // A script's tap acts like a finger's: not when it would not.
    calls.clear();
    button->SetInteractable(false);
    button->Tap();
    // Made interactable again first, so that the next tap fails only because the object is
    // inactive.
    button->SetInteractable(true);
    button->gameObject().SetActive(false);
    button->Tap();
    EXPECT_EQ(calls, "");
    log::SetStderrEnabled(true);
}

TEST_F(ButtonTest, PointerOverUiHoldsForAPressThatLandedOnTheUi) {
    AddButton("A", 100, 100, 300, 300);
    // A bare image without a button; a press on it counts as being over the UI all the same.
    Box("Panel", 600, 100, 300, 300, {0, 0, 1, 1});
    Frame();
    struct Case {
        Vec2 at;
        bool over;
    };
    for (Case c :
         {Case{Screen(250, 250), true}, Case{Screen(750, 250), true}, Case{Screen(500, 1500), false}}) {
        Press(c.at);
        Frame();
        EXPECT_EQ(ui->PointerOverUi(), c.over);
        // Empty space, with no widget under it. The answer was settled where the press landed, so
        // moving off the UI must not change it.
        Move(Screen(500, 1500));
        Frame();
        EXPECT_EQ(ui->PointerOverUi(), c.over) << "for the whole press";
        Release(Screen(500, 1500));
        Frame();
        EXPECT_EQ(ui->PointerOverUi(), c.over) << "and in the frame of its release";
        Frame();
        // One frame after the release the answer is false again, so each case starts without
        // traces of the one before.
        EXPECT_FALSE(ui->PointerOverUi());
    }
}

}  // namespace
}  // namespace engine::test
