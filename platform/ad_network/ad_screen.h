#pragma once
// What the player sees of a full-screen ad: the ad network draws it over
// the game, as a phone's ads SDK does. The card is one of the studio's
// house ads; a countdown runs until the close button appears after the
// skip delay; a rewarded ad tells how long until the reward is earned; a
// tap on the card is a click.
//
// The look lives in the scene, under this component's object, by name (the
// names are also the paths scripts tap):
//   Screen                  shown while an ad is up (a canvas)
//   Screen/Backdrop         an opaque colour over the whole screen; with it
//                           the game under the ad is not drawn at all
//   Screen/Card             the card; its button is the click
//   Screen/Card/Creative N  one picture per house ad, N from 0
//   Screen/Card/Tagline     the house ad's line
//   Screen/Card/Install/Label
//   Screen/Badge/Label      "Ad"
//   Screen/Countdown/Label  seconds until the close button
//   Screen/Close            the close button
//   Screen/Reward/Label     rewarded ads: "Reward in N s"
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/ad_network/ad_network.h"
#include "platform/device_texts.h"

namespace engine {
class GameObject;
class ComponentRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace platform {

class AdScreen : public engine::Component {
  public:
    // Set by the scene: the device's texts.
    engine::AssetPath textsFile;

    void Awake() override;
    void Update() override;

  private:
    void Show(const FullScreenAd& ad);
    void Tick(const FullScreenAd& ad, AdNetwork& network);
    static void SetText(engine::ui::Text* label, const std::string& text);

    DeviceTexts texts;
    engine::Ref<engine::GameObject> screen, countdown, close, reward;
    std::vector<engine::Ref<engine::GameObject>> creatives;
    engine::Ref<engine::ui::Text> title, tagline, countdownLabel, rewardLabel;
    AdHandle shownAd = 0;
    int countdownShown = -1;
    int rewardShown = -1;
};

void RegisterAdScreenComponents(engine::ComponentRegistry& registry);

}  // namespace platform
