#pragma once
// What the player sees of the inline ads: the ad network draws each banner
// and native overlay at its anchor, above the game and under full-screen
// ads, as a phone's ads SDK lays its views over the app. The look is built
// here, under this component's object, with stable names scripts can tap:
//
//   Banners                               the canvas
//   Banners/Banner Bottom|Top|Center      a banner strip; a tap is a click
//     .../Collapse                        an open collapsible banner's button
//     .../Creative, Title, Tagline, Install/Label, Badge/Label
//   Banners/Native Overlay Bottom|Top|Center
//     .../Primary, Secondary, Tertiary, CallToAction/Label, AdChoices
//
// A slot changes only when what it shows changes, and each is drawn as one
// picture (a PictureGroup), so a banner on screen costs the frame a look
// through the few views and one draw call.
#include <array>
#include <string>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/ad_network/banner_view.h"
#include "platform/device_texts.h"

namespace engine {
class GameObject;
class ComponentRegistry;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace platform {

class BannerScreen : public engine::Component {
  public:
    // Set by the scene: the device's texts.
    engine::AssetPath textsFile;
    // Above the game's canvases, under the full-screen ad's.
    int sortingOrder = 850;

    void Awake() override;
    void LateUpdate() override;

  private:
    struct Slot {
        InlineKind kind = InlineKind::Banner;
        AdAnchor anchor = AdAnchor::Bottom;
        engine::Ref<engine::GameObject> root, collapse, creative, tagline, cta, choices;
        engine::Ref<engine::ui::RectTransform> rect, creativeRect, titleRect, taglineRect;
        engine::Ref<engine::ui::Image> background, ctaImage;
        engine::Ref<engine::ui::Text> title, taglineText, tertiary, ctaLabel, badge;
        InlineAdId shown = 0;
        uint64_t serial = 0;
        bool expanded = false;
    };

    void BuildBanner(Slot& slot, engine::GameObject& canvas);
    void BuildOverlay(Slot& slot, engine::GameObject& canvas);
    void Present(Slot& slot, const InlineAd* ad);
    void LayBanner(Slot& slot, const InlineAd& ad);
    void LayOverlay(Slot& slot, const InlineAd& ad);

    DeviceTexts texts;
    engine::Ref<engine::GameObject> canvasObject;
    std::array<Slot, 6> slots;
};

void RegisterBannerScreenComponents(engine::ComponentRegistry& registry);

}  // namespace platform
