/*
 * Builds six UI slots once, a banner strip and a native overlay for each of three anchors, then
 * keeps them in step with the state held by BannerViews. Awake loads the texts and creates the
 * objects hidden. LateUpdate asks BannerViews which ad belongs in each slot and passes it to
 * Present, which lays it out only when it differs from what the slot last showed. Taps go the
 * other way: a button's listener reads the slot's shown id and calls Tap or Collapse, and the
 * changed state is picked up by a later LateUpdate.
 */
#include "platform/ad_network/banner_screen.h"

#include <fmt/format.h>

#include "engine/content/content_root.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ad_network/ad_network.h"
#include "platform/ad_network/screen_setting.h"
#include "platform/services.h"

namespace platform {

namespace {

using engine::TextAlignment;
using engine::Vec2;

constexpr int kUiLayer = 5;
constexpr const char* kBoldFont = "fonts/seasonal.json";
// In the order of the house ads' texts (title0, title1, ...).
const char* const kCreatives[] = {"sprites/ads/house_puddle_jump.svg", "sprites/ads/house_tiny_orchard.svg",
                                  "sprites/ads/house_star_ferry.svg"};

// The result becomes part of an object's name, such as "Banner Top", so changing a string here
// changes the path scripts use. Bottom leaves the switch and shares the final return.
const char* AnchorName(AdAnchor anchor) {
    switch (anchor) {
        case AdAnchor::Top:
            return "Top";
        case AdAnchor::Center:
            return "Center";
        case AdAnchor::Bottom:
            break;
    }
    return "Bottom";
}

// Sets every layout value, so a slot that held another form keeps nothing of it. Where the anchors
// coincide, size is the rect's own size; where they lie apart, size is added to the span between
// them. Anchors 0 to 1 with -24 and a centred pivot therefore leave a margin of 12 on both sides.
engine::ui::RectTransform* Place(engine::GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                                 Vec2 position) {
    auto* rect = o.GetComponent<engine::ui::RectTransform>();
    if (!rect) rect = o.AddComponent<engine::ui::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return rect;
}

// Adds the RectTransform at once, so the builders can fetch it straight after and store it in the
// slot without a check.
engine::GameObject* Child(engine::World& world, engine::GameObject& parent, const char* name) {
    engine::GameObject* o = world.CreateObject(name, &parent);
    o->SetLayer(kUiLayer);
    o->AddComponent<engine::ui::RectTransform>();
    return o;
}

// target decides whether the image takes taps. A null sprite leaves the image a plain coloured
// area.
engine::ui::Image* AddImage(engine::GameObject& o, engine::Color color, const char* sprite, bool target) {
    auto* image = o.AddComponent<engine::ui::Image>();
    image->color = color;
    image->raycastTarget = target;
    if (sprite) image->SetSprite(sprite);
    return image;
}

engine::ui::Text* AddText(engine::GameObject& o, int size, TextAlignment alignment, engine::Color color,
                          bool bold) {
    auto* text = o.AddComponent<engine::ui::Text>();
    text->fontSize = size;
    text->bestFit = true;
    text->wrap = false;
    // With bestFit the text may shrink to this size: 44 can go down to 22. The floor of 10 takes
    // effect only for sizes under 20.
    text->minSize = std::max(10, size / 2);
    text->alignment = alignment;
    text->color = color;
    // Labels let taps through, so a touch on the text still reaches the button on the slot's root.
    text->raycastTarget = false;
    if (bold) text->SetFont(kBoldFont);
    return text;
}

// Writes only on a difference, so laying out the same ad again leaves its labels untouched. A null
// label is ignored.
void SetText(engine::ui::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

engine::Color ToColor(const AdColor& c) { return {c.r, c.g, c.b, c.a}; }

// Converts the dp sizes that ads are described in to the canvas units used by Place and by font
// sizes.
float Units(int dp) { return static_cast<float>(dp) * kReferencePixelsPerDp; }

// A text style of the overlay's template onto a label; absent styles keep
// the template's own look.
void ApplyStyle(engine::ui::Text* label, const std::optional<AdTextStyle>& style, int defaultDp,
                engine::Color defaultColor) {
    if (!label) return;
    // A slot is reused by different ads, so size and colour are set even when the style is absent;
    // otherwise the previous ad's style would stay on the label. A tiny, zero or negative font
    // size ends up as 10.
    const int dp = style ? style->fontSizeDp : defaultDp;
    const int size = std::max(10, static_cast<int>(Units(dp)));
    if (label->fontSize != size) label->fontSize = size;
    label->minSize = std::max(10, size / 2);
    label->color = style ? ToColor(style->text) : defaultColor;
    // The font kit has a bold face; italic and monospace are drawn upright.
    const bool bold = style && style->style == AdFontStyle::Bold;
    // Compares whether the label is bold now with whether it should be, and sets the font only
    // when the two disagree.
    if ((label->Font() == kBoldFont) != bold) label->SetFont(bold ? kBoldFont : "");
}

}  // namespace

void BannerScreen::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    std::vector<engine::ContentError> errors;
    if (!textsFile.Empty())
        texts = DeviceTexts::Load(AdContentRoot(world()) / textsFile.path, textsFile.path, errors);
    for (const auto& e : errors) engine::log::Error("banner screen: {}", e.ToString());
    // The language has to be set after the load, which replaces the whole texts object, and before
    // the slots are built, because the builders read the install and badge texts just once.
    texts.SetLanguage(AdLanguage(world()));

    engine::GameObject* canvas = world().CreateObject("Banners", &gameObject());
    canvas->SetLayer(kUiLayer);
    canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    // The fixed numbers in the layout methods are units of this reference size. Matching on width
    // alone keeps the canvas 1080 units wide, while its height in units varies with the shape of
    // the screen.
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0;
    canvasObject = canvas;
    const AdAnchor anchors[] = {AdAnchor::Bottom, AdAnchor::Top, AdAnchor::Center};
    // Slots 0 to 2 hold the banners and 3 to 5 the overlays, in the same anchor order. Kind and
    // anchor are set before the build call because the object's name is made from the anchor.
    for (size_t i = 0; i < 3; ++i) {
        slots[i].kind = InlineKind::Banner;
        slots[i].anchor = anchors[i];
        BuildBanner(slots[i], *canvas);
        slots[i + 3].kind = InlineKind::NativeOverlay;
        slots[i + 3].anchor = anchors[i];
        BuildOverlay(slots[i + 3], *canvas);
    }
}

// Creates the parts of a strip that stay the same for every ad: objects, fixed labels and button
// listeners. Positions that depend on the strip's height, and the ad's own picture and texts, are
// left to LayBanner.
void BannerScreen::BuildBanner(Slot& slot, engine::GameObject& canvas) {
    engine::World& w = world();
    const std::string name = fmt::format("Banner {}", AnchorName(slot.anchor));
    engine::GameObject* root = Child(w, canvas, name.c_str());
    slot.root = root;
    slot.rect = root->GetComponent<engine::ui::RectTransform>();
    // The strip changes only when its ad or its form does: kept as one picture.
    root->AddComponent<engine::ui::PictureGroup>();
    slot.background = AddImage(*root, {0.97f, 0.97f, 0.99f, 1}, nullptr, true);
    engine::Ref<BannerScreen> self(this);
    // The listener is added once but serves every ad the slot will show, so it holds the address
    // of the id, not its value. That address lies inside this component's slots array and is valid
    // only while the component lives, which is why self is checked before it is read.
    InlineAdId* shown = &slot.shown;
    root->AddComponent<engine::ui::Button>()->onClick.AddListener([self, shown] {
        // An id of 0 means the slot is empty. Passing it on would make BannerViews count and log a
        // call on a view that does not exist.
        if (BannerScreen* s = self.Get())
            if (auto* n = s->world().GetSubsystem<AdNetwork>(); n && *shown) n->Banners().Tap(*shown);
    });
    engine::GameObject* creative = Child(w, *root, "Creative");
    AddImage(*creative, engine::Color::White(), kCreatives[0], false);
    slot.creative = creative;
    slot.creativeRect = creative->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* title = Child(w, *root, "Title");
    slot.title = AddText(*title, 44, TextAlignment::MiddleLeft, {0.12f, 0.14f, 0.19f, 1}, true);
    slot.titleRect = title->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* tagline = Child(w, *root, "Tagline");
    slot.taglineText = AddText(*tagline, 40, TextAlignment::UpperLeft, {0.25f, 0.28f, 0.35f, 1}, false);
    slot.tagline = tagline;
    slot.taglineRect = tagline->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* install = Child(w, *root, "Install");
    slot.cta = install;
    // Not a tap target: a touch on the install button falls through to the root, so the whole
    // strip acts as one click area.
    slot.ctaImage = AddImage(*install, engine::Color::White(), "sprites/ads/button_primary.svg", false);
    engine::GameObject* installLabel = Child(w, *install, "Label");
    Place(*installLabel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, -12}, {0, 0});
    slot.ctaLabel = AddText(*installLabel, 36, TextAlignment::MiddleCenter, engine::Color::White(), true);
    SetText(slot.ctaLabel.Get(), texts.Get("install"));
    engine::GameObject* badge = Child(w, *root, "Badge");
    Place(*badge, {0, 1}, {0, 1}, {0, 1}, {150, 40}, {0, 0});
    AddImage(*badge, engine::Color::White(), "sprites/ads/badge.svg", false);
    engine::GameObject* badgeLabel = Child(w, *badge, "Label");
    Place(*badgeLabel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slot.badge = AddText(*badgeLabel, 26, TextAlignment::MiddleCenter, {0.2f, 0.16f, 0.05f, 1}, true);
    SetText(slot.badge.Get(), texts.Get("ad_badge"));
    engine::GameObject* collapse = Child(w, *root, "Collapse");
    Place(*collapse, {1, 1}, {1, 1}, {1, 1}, {96, 96}, {-16, -16});
    // Unlike the other pictures on the strip this one takes taps itself, so closing the open form
    // does not count as a click on the ad.
    AddImage(*collapse, engine::Color::White(), "sprites/ads/collapse.svg", true);
    collapse->AddComponent<engine::ui::Button>()->onClick.AddListener([self, shown] {
        if (BannerScreen* s = self.Get())
            if (auto* n = s->world().GetSubsystem<AdNetwork>(); n && *shown) n->Banners().Collapse(*shown);
    });
    slot.collapse = collapse;
    // Stays hidden until Present has an ad for the slot.
    root->SetActive(false);
}

void BannerScreen::BuildOverlay(Slot& slot, engine::GameObject& canvas) {
    engine::World& w = world();
    const std::string name = fmt::format("Native Overlay {}", AnchorName(slot.anchor));
    engine::GameObject* root = Child(w, canvas, name.c_str());
    slot.root = root;
    slot.rect = root->GetComponent<engine::ui::RectTransform>();
    root->AddComponent<engine::ui::PictureGroup>();
    slot.background = AddImage(*root, engine::Color::White(), nullptr, true);
    engine::Ref<BannerScreen> self(this);
    InlineAdId* shown = &slot.shown;
    root->AddComponent<engine::ui::Button>()->onClick.AddListener([self, shown] {
        if (BannerScreen* s = self.Get())
            if (auto* n = s->world().GetSubsystem<AdNetwork>(); n && *shown) n->Banners().Tap(*shown);
    });
    engine::GameObject* media = Child(w, *root, "Media");
    AddImage(*media, engine::Color::White(), kCreatives[0], false);
    slot.creative = media;
    slot.creativeRect = media->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* primary = Child(w, *root, "Primary");
    slot.title = AddText(*primary, 48, TextAlignment::MiddleLeft, {0.1f, 0.1f, 0.1f, 1}, false);
    slot.titleRect = primary->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* secondary = Child(w, *root, "Secondary");
    slot.taglineText = AddText(*secondary, 40, TextAlignment::UpperLeft, {0.3f, 0.3f, 0.3f, 1}, false);
    slot.tagline = secondary;
    slot.taglineRect = secondary->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* tertiary = Child(w, *root, "Tertiary");
    slot.tertiary = AddText(*tertiary, 34, TextAlignment::MiddleLeft, {0.45f, 0.45f, 0.45f, 1}, false);
    SetText(slot.tertiary.Get(), texts.Get("sponsored"));
    engine::GameObject* cta = Child(w, *root, "CallToAction");
    slot.cta = cta;
    // This blue and the label colours above are repeated in LayOverlay as the fallbacks for ads
    // without a style, so change them in both places.
    slot.ctaImage = AddImage(*cta, {0.16f, 0.5f, 0.95f, 1}, nullptr, false);
    engine::GameObject* ctaLabel = Child(w, *cta, "Label");
    Place(*ctaLabel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, -8}, {0, 0});
    slot.ctaLabel = AddText(*ctaLabel, 40, TextAlignment::MiddleCenter, engine::Color::White(), true);
    SetText(slot.ctaLabel.Get(), texts.Get("install"));
    engine::GameObject* choices = Child(w, *root, "AdChoices");
    Place(*choices, {1, 1}, {1, 1}, {1, 1}, {150, 40}, {0, 0});
    AddImage(*choices, engine::Color::White(), "sprites/ads/badge.svg", false);
    engine::GameObject* choicesLabel = Child(w, *choices, "Label");
    Place(*choicesLabel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slot.badge = AddText(*choicesLabel, 26, TextAlignment::MiddleCenter, {0.2f, 0.16f, 0.05f, 1}, true);
    SetText(slot.badge.Get(), texts.Get("ad_badge"));
    slot.choices = choices;
    root->SetActive(false);
}

// The state is pulled every frame, so Show, Hide or Collapse need not notify this component.
// Without an AdNetwork each slot gets null and is hidden. The ad pointer is used only during the
// call; the slot keeps just the id, serial and expanded flag.
void BannerScreen::LateUpdate() {
    AdNetwork* network = world().GetSubsystem<AdNetwork>();
    for (Slot& slot : slots)
        Present(slot, network ? network->Banners().OnScreenAt(slot.kind, slot.anchor) : nullptr);
}

void BannerScreen::Present(Slot& slot, const InlineAd* ad) {
    engine::GameObject* root = slot.root.Get();
    if (!root) return;
    if (!ad) {
        // Clearing shown stops the listeners from acting on the old ad. It also makes Present lay
        // the slot out afresh when the same ad comes back.
        if (slot.shown) {
            root->SetActive(false);
            slot.shown = 0;
        }
        return;
    }
    // The id alone is not enough: a view that loads again keeps its id but gets a new serial, and
    // folding a banner changes only expanded.
    if (ad->id == slot.shown && ad->serial == slot.serial && ad->expanded == slot.expanded) return;
    slot.shown = ad->id;
    slot.serial = ad->serial;
    slot.expanded = ad->expanded;
    if (slot.kind == InlineKind::Banner)
        LayBanner(slot, *ad);
    else
        LayOverlay(slot, *ad);
    // Activated last, so the slot does not appear with the previous ad's picture or texts.
    root->SetActive(true);
}

// The lower strip keeps its height in both forms; the open form adds a band above it. The offsets
// leave room for the square picture on the left and the 260 wide install button on the right.
void BannerScreen::LayBanner(Slot& slot, const InlineAd& ad) {
    const float strip = Units(ad.size.heightDp);
    const float height = ad.expanded ? Units(ExpandedCollapsibleSize(ad.size).heightDp) : strip;
    // The same y serves as anchor and pivot, so the strip sits flush with its edge. When it opens,
    // a bottom banner grows upwards, a top one downwards and a centred one both ways.
    const float y = slot.anchor == AdAnchor::Bottom ? 0.0f : slot.anchor == AdAnchor::Top ? 1.0f : 0.5f;
    Place(*slot.root.Get(), {0, y}, {1, y}, {0.5f, y}, {0, height}, {0, 0});
    // The modulo keeps the index inside the picture array: creative 4 would use picture 1.
    const size_t creative = static_cast<size_t>(ad.creative) % std::size(kCreatives);
    if (auto* image = slot.creative.Get()->GetComponent<engine::ui::Image>())
        image->SetSprite(kCreatives[creative]);
    SetText(slot.title.Get(), texts.Get(fmt::format("title{}", ad.creative)));
    SetText(slot.taglineText.Get(), texts.Get(fmt::format("tag{}", ad.creative)));
    if (ad.expanded) {
        // The open form: a bigger picture, and the house ad's line in the band over the strip.
        Place(*slot.creative.Get(), {0, 0}, {0, 1}, {0, 0.5f}, {height - 28, -28}, {20, 0});
        // Starts at x = height, just past the picture, which ends at height - 8. It stops 160
        // short of the right edge, clear of the collapse button, which takes up the last 112.
        Place(*slot.tagline.Get(), {0, 1}, {1, 1}, {0, 1}, {-(height + 160), height - strip}, {height, -8});
        Place(slot.titleRect.Get()->gameObject(), {0, 0}, {1, 0}, {0, 0.5f}, {-(height + 330), strip - 20},
              {height, strip / 2});
    } else {
        Place(*slot.creative.Get(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {strip - 28, strip - 28}, {20, 0});
        // The shift turns equal margins into unequal ones. With a strip of 150 the width is 480
        // less than the parent's and the centre moves by -80, giving a left margin of 160, past
        // the picture, and a right one of 320, past the button.
        Place(slot.titleRect.Get()->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-(strip + 330), -20},
              {(strip + 10 - 320) / 2, 0});
    }
    // Anchored to the bottom edge and centred at half the strip's height, so the button stays in
    // the strip in both forms.
    Place(*slot.cta.Get(), {1, 0}, {1, 0}, {1, 0.5f}, {260, strip - 56}, {-20, strip / 2});
    slot.tagline.Get()->SetActive(ad.expanded);
    slot.collapse.Get()->SetActive(ad.expanded);
}

void BannerScreen::LayOverlay(Slot& slot, const InlineAd& ad) {
    const NativeTemplateStyle& style = ad.style;
    const float height = Units(ad.size.heightDp);
    // BannerViews::Render makes the same test when it picks the height, so the two must agree on
    // the template name.
    const bool small = style.templateId == "small";
    const float y = slot.anchor == AdAnchor::Bottom ? 0.0f : slot.anchor == AdAnchor::Top ? 1.0f : 0.5f;
    Place(*slot.root.Get(), {0, y}, {1, y}, {0.5f, y}, {-40, height}, {0, 0});
    // A template without a background colour is white, as the SDK's are.
    slot.background.Get()->color =
        style.mainBackground.a > 0 ? ToColor(style.mainBackground) : engine::Color::White();
    const size_t creative = static_cast<size_t>(ad.creative) % std::size(kCreatives);
    if (auto* image = slot.creative.Get()->GetComponent<engine::ui::Image>())
        image->SetSprite(kCreatives[creative]);
    SetText(slot.title.Get(), texts.Get(fmt::format("title{}", ad.creative)));
    SetText(slot.taglineText.Get(), texts.Get(fmt::format("tag{}", ad.creative)));
    ApplyStyle(slot.title.Get(), style.primary, 18, {0.1f, 0.1f, 0.1f, 1});
    ApplyStyle(slot.taglineText.Get(), style.secondary, 15, {0.3f, 0.3f, 0.3f, 1});
    ApplyStyle(slot.tertiary.Get(), style.tertiary, 13, {0.45f, 0.45f, 0.45f, 1});
    ApplyStyle(slot.ctaLabel.Get(), style.callToAction, 16, engine::Color::White());
    // A missing style or a background with zero alpha falls back to the blue.
    slot.ctaImage.Get()->color = style.callToAction && style.callToAction->background.a > 0
                                     ? ToColor(style.callToAction->background)
                                     : engine::Color{0.16f, 0.5f, 0.95f, 1};
    auto at = [](engine::Ref<engine::ui::RectTransform>& r) -> engine::GameObject& {
        return r.Get()->gameObject();
    };
    engine::GameObject* tert = &slot.tertiary.Get()->gameObject();
    if (small) {
        Place(*slot.creative.Get(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {height - 40, height - 40}, {20, 0});
        // The title covers the space from 20 to 100 below the top, and the secondary text fills
        // the rest down to 20 above the bottom, so the two meet without overlapping. Both end 320
        // from the right edge, leaving 40 before the button.
        Place(at(slot.titleRect), {0, 1}, {1, 1}, {0, 1}, {-(height + 320), 80}, {height, -20});
        Place(at(slot.taglineRect), {0, 0}, {1, 0}, {0, 0}, {-(height + 320), height - 120}, {height, 20});
        slot.tagline.Get()->SetActive(true);
        // Both branches set the visibility explicitly, because the slot may have shown the other
        // template before.
        tert->SetActive(false);
        Place(*slot.cta.Get(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {260, height - 80}, {-20, 0});
    } else {
        // The rows stack downwards from the picture: title to media + 120, secondary text to media
        // + 235, tertiary to media + 290. The button takes the lowest 134 units, so the rows stay
        // clear of it when height is at least 848.
        const float media = height * 0.5f;
        Place(*slot.creative.Get(), {0, 1}, {1, 1}, {0.5f, 1}, {-40, media}, {0, -20});
        Place(at(slot.titleRect), {0, 1}, {1, 1}, {0.5f, 1}, {-60, 90}, {0, -media - 30});
        Place(at(slot.taglineRect), {0, 1}, {1, 1}, {0.5f, 1}, {-60, 110}, {0, -media - 125});
        Place(*tert, {0, 1}, {1, 1}, {0.5f, 1}, {-60, 50}, {0, -media - 240});
        slot.tagline.Get()->SetActive(true);
        tert->SetActive(true);
        Place(*slot.cta.Get(), {0, 0}, {1, 0}, {0.5f, 0}, {-60, 110}, {0, 24});
    }
}

// Scenes refer to the component and its fields by these strings. Both fields are read in Awake
// only, so later changes to them have no effect.
void RegisterBannerScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<BannerScreen>("BannerScreen")
        .Field("textsFile", &BannerScreen::textsFile)
        .Field("sortingOrder", &BannerScreen::sortingOrder);
}

}  // namespace platform
