// A whole screen built from a template: every widget with its fields.
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_registry.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// The ids tie the widgets together: a field such as targetGraphic or fillRect names an id found
// elsewhere in the template. An id may stand on a component, as closeImage does, or on a whole
// object, as fill does. The slider, the toggle and the input field name ids that come later in the
// text, so references cannot be resolved while reading straight down.
const char* kSettings = R"({"objects": [
 {"name": "Canvas", "components": [
   {"type": "Canvas", "fields": {"sortingOrder": 3}},
   {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}}],
  "children": [
   {"name": "Pop", "components": [
     {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 444], "offsetMax": [0, 0]}},
     {"type": "Image", "fields": {"sprite": "quadrants.svg", "color": [1, 1, 1, 0.9], "type": "Filled",
                                  "fillMethod": "Horizontal", "fillAmount": 0.5, "fillOrigin": 1}}],
    "children": [
     {"name": "Close", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                            "sizeDelta": [120, 120], "anchoredPosition": [-20, -20]}},
       {"type": "Image", "id": "closeImage"},
       {"type": "Button", "fields": {"targetGraphic": "closeImage", "interactable": false, "pressedColor": [0.5, 0.5, 0.5, 1]}}]},
     {"name": "Title", "components": [
       {"type": "RectTransform"},
       {"type": "Text", "fields": {"text": "設定", "font": "fonts/label.json", "fontSize": 60, "alignment": "MiddleCenter",
                                   "wrap": false, "language": "Japanese", "lineSpacing": 1.2, "raycastTarget": false}},
       {"type": "Outline", "fields": {"effectColor": [0, 0, 0, 1], "effectDistance": 3}}]},
     {"name": "Progress", "components": [
       {"type": "RectTransform"},
       {"type": "Slider", "fields": {"fillRect": "fill", "minValue": 0, "maxValue": 5, "wholeNumbers": true, "value": 3}}],
      "children": [{"id": "fill", "name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
     {"name": "Sound", "components": [
       {"type": "RectTransform"}, {"type": "Image"},
       {"type": "Toggle", "fields": {"graphic": "check", "isOn": false}}],
      "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image", "id": "check"}]}]},
     {"name": "Pick", "components": [
       {"type": "RectTransform"}, {"type": "Image"},
       {"type": "InputField", "fields": {"textComponent": "pickText", "contentType": "IntegerNumber",
                                         "characterLimit": 4, "text": "12x"}}],
      "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "pickText"}]}]},
     {"name": "Sign", "components": [
       {"type": "TextRenderer", "fields": {"text": "Hi", "fontSize": 30, "alignment": "LowerRight", "sortingOrder": 2}}]}]}]}
]})";

using RegistrationTest = UiTest;

// The template goes through parsing, instantiation and one frame, and then each widget is looked
// up by its path and compared with the text above. Last, a part of the live screen is cloned.
TEST_F(RegistrationTest, TemplatesBuildWholeScreens) {
    ComponentRegistry registry;
    // The registry starts empty and this is the only call that fills it, so it has to cover every
    // type in the template, the TextRenderer included.
    ui::RegisterUiComponents(registry);
    std::vector<ContentError> errors;
    auto screen = ParseTemplate(registry, kSettings, "settings.json", UI_TEST_DATA, errors);
    // The message is built only when the assertion fails, so errors.at(0) is not reached while the
    // list is empty.
    ASSERT_NE(screen, nullptr) << errors.at(0).ToString();
    GameObject* root = Instantiate(world, *screen);
    // The frame runs before the checks, so they see the screen as it is after an update and not
    // only the values just loaded.
    Frame();

    auto* c = root->GetComponent<ui::Canvas>();
    EXPECT_EQ(c->sortingOrder, 3);
    EXPECT_EQ(root->GetComponent<ui::CanvasScaler>()->matchWidthOrHeight, 1);
    auto* pop = root->FindChild("Pop");
    auto* popRect = pop->GetComponent<ui::RectTransform>();
    // The template gives offsets rather than a size and position, and the same offsets have to be
    // read back.
    EXPECT_EQ(popRect->OffsetMin(), Vec2(0, 444));
    // At 270 x 480 the scaler gives a canvas 1920 units high, since 480 / 1920 is a quarter. The
    // bottom offset of 444 leaves 1476.
    EXPECT_EQ(popRect->GetRect().height, 1920 - 444);
    auto* popImage = pop->GetComponent<ui::Image>();
    EXPECT_EQ(popImage->SpritePath(), "quadrants.svg");
    EXPECT_EQ(popImage->type, ui::ImageType::Filled);
    EXPECT_EQ(popImage->fillMethod, ui::FillMethod::Horizontal);
    EXPECT_EQ(popImage->fillOrigin, 1);
    EXPECT_FLOAT_EQ(popImage->color.a, 0.9f);

    auto* close = root->FindChild("Pop/Close")->GetComponent<ui::Button>();
    EXPECT_FALSE(close->Interactable());
    // The id has to resolve to the Image on this very object.
    EXPECT_EQ(close->targetGraphic.Get(), root->FindChild("Pop/Close")->GetComponent<ui::Image>());
    EXPECT_EQ(close->pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    // The button was never touched. Being loaded as not interactable must be enough to give its
    // graphic the disabled colour.
    EXPECT_EQ(close->targetGraphic->StateTint(), close->disabledColor);

    GameObject* title = root->FindChild("Pop/Title");
    auto* text = title->GetComponent<ui::Text>();
    // The text is not ASCII, so this also checks that UTF-8 comes through the parser unchanged.
    EXPECT_EQ(text->text, "設定");
    EXPECT_EQ(text->Font(), "fonts/label.json");
    EXPECT_EQ(text->fontSize, 60);
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    EXPECT_FALSE(text->wrap);
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_EQ(text->language, TextLanguage::Japanese);
    EXPECT_FLOAT_EQ(text->lineSpacing, 1.2f);
    EXPECT_EQ(title->GetComponent<ui::Outline>()->effectDistance, 3);

    auto* slider = root->FindChild("Pop/Progress")->GetComponent<ui::Slider>();
    EXPECT_EQ(slider->Value(), 3);
    EXPECT_TRUE(slider->wholeNumbers);
    // A value of 3 in the range 0 to 5 is 3 / 5 of the way, so the fill's right anchor sits at
    // 0.6. The template leaves that anchor unset, so the slider has moved it.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.6f);

    auto* toggle = root->FindChild("Pop/Sound")->GetComponent<ui::Toggle>();
    EXPECT_FALSE(toggle->IsOn());
    // A toggle that is off disables its graphic component, and the loaded value must do the same
    // as a tap.
    EXPECT_FALSE(toggle->graphic->Enabled());

    auto* field = root->FindChild("Pop/Pick")->GetComponent<ui::InputField>();
    // The template says "12x" with an integer content type, and the x is dropped.
    EXPECT_EQ(field->GetText(), "12") << "checked as it is set";
    EXPECT_EQ(field->characterLimit, 4);
    // The checked text also goes to the label that shows it, not the raw text from the template.
    EXPECT_EQ(field->textComponent->text, "12");

    // The sign has no RectTransform, so an ordinary world component can also live below the
    // canvas.
    auto* sign = root->FindChild("Pop/Sign")->GetComponent<TextRenderer>();
    EXPECT_EQ(sign->text, "Hi");
    EXPECT_EQ(sign->alignment, TextAlignment::LowerRight);
    EXPECT_EQ(sign->sortingOrder, 2);

    // A live copy keeps every field, references pointing into the copy.
    GameObject* copy = CloneObject(world, registry, *pop, root);
    // The copy is made from the live Pop object and not from the template, and it hangs beside the
    // original under the same root.
    auto* copied = copy->FindChild("Progress")->GetComponent<ui::Slider>();
    EXPECT_EQ(copied->Value(), 3);
    // The fill's parent tells the two apart. A reference still pointing at the original fill would
    // give the original Progress object here.
    EXPECT_EQ(copied->fillRect->gameObject().Parent(), copy->FindChild("Progress"));
    EXPECT_EQ(copy->GetComponent<ui::RectTransform>()->OffsetMin(), Vec2(0, 444));
}

}  // namespace
}  // namespace engine::test
