/*
 * Tells the component registry which names a template may use for UI components, their fields and
 * their enum values, and which member each name reads and writes. Plain data is bound with Field,
 * and values that need a getter and setter with Property. SelectableFields and GraphicFields add
 * the entries shared by widgets and by graphics, then return the same builder so that the
 * component's own entries can be chained on.
 */
#include "engine/ui/ui_registry.h"

#include "engine/core/asset_path.h"
#include "engine/core/component_registry.h"
#include "engine/text/text_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/outline.h"
#include "engine/ui/picture_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {
namespace {

// Sprites and fonts are held as strings but registered as AssetPath, so the registry can tell a
// path to an asset from ordinary text. These pairs convert between the two.
AssetPath SpriteOf(const Image& i) { return AssetPath{i.SpritePath()}; }
void SetSpriteOf(Image& i, AssetPath p) { i.SetSprite(std::move(p.path)); }
AssetPath FontOf(const Text& t) { return AssetPath{t.Font()}; }
void SetFontOf(Text& t, AssetPath p) { t.SetFont(std::move(p.path)); }
std::string InputTextOf(const InputField& f) { return f.GetText(); }

// The look every widget shares, then its own fields.
template <class T>
TypeBuilder<T>& SelectableFields(TypeBuilder<T>& b) {
    // `interactable` goes through its setter, while the colours and targetGraphic are written
    // straight into the members.
    return b.Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

template <class T>
TypeBuilder<T>& GraphicFields(TypeBuilder<T>& b) {
    // Meant for types derived from Graphic, which is where both members live.
    return b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    RegisterTextComponents(registry);
    // The quoted names are what a template spells. Renaming an enumerator in C++ leaves templates
    // working, but changing a string here breaks those that use it.
    registry.RegisterEnum<ImageType>({{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    registry.RegisterEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                       {"Vertical", FillMethod::Vertical},
                                       {"Radial360", FillMethod::Radial360}});
    registry.RegisterEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                            {"RightToLeft", SliderDirection::RightToLeft},
                                            {"BottomToTop", SliderDirection::BottomToTop},
                                            {"TopToBottom", SliderDirection::TopToBottom}});
    registry.RegisterEnum<ContentType>(
        {{"Standard", ContentType::Standard}, {"IntegerNumber", ContentType::IntegerNumber}});

    // The canvas's stamp is left out: UiInput hands it out at registration, and it is not
    // something to author.
    registry.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    registry.Register<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    // The offsets come after the fields they are made of, so a template may
    // give either and the other follows.
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Property("offsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax);

    // Held in a variable because GraphicFields takes the builder by non-const reference.
    auto image = registry.Register<Image>("Image");
    GraphicFields(image)
        .Property("sprite", &SpriteOf, &SetSpriteOf)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise);

    auto text = registry.Register<Text>("Text");
    GraphicFields(text)
        .Field("text", &Text::text)
        .Property("font", &FontOf, &SetFontOf)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("language", &Text::language)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize);

    // Listed with its own two fields only; it does not take the shared graphic entries.
    registry.Register<Outline>("Outline")
        .Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance);

    // Has nothing to set, but the name must be registered for a template to add one.
    registry.Register<PictureGroup>("PictureGroup");
    // A button adds no fields to the shared ones.
    auto button = registry.Register<Button>("Button");
    SelectableFields(button);

    auto slider = registry.Register<Slider>("Slider");
    // `value` stands after the range, direction and wholeNumbers, in the same way as the offsets
    // of RectTransform follow the fields they depend on. Keep new fields that shape the value
    // above it.
    SelectableFields(slider)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::Value, &Slider::SetValueWithoutNotify);

    auto toggle = registry.Register<Toggle>("Toggle");
    // `isOn` is private, so it is bound through its accessors. The setter is the one that passes
    // notify as false, so building a screen does not call onValueChanged listeners. A template
    // that leaves it out gets a toggle that is on, the member's default.
    SelectableFields(toggle)
        .Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify);

    auto field = registry.Register<InputField>("InputField");
    // `text` comes last, after the content type and the character limit, and is bound to the
    // setter without notification, as for the toggle.
    SelectableFields(field)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Property("text", &InputTextOf, &InputField::SetTextWithoutNotify);
}

}  // namespace engine::ui
