#pragma once
// The developer screen for trying ad units by name without playing: a text
// field per format takes a unit name and a button asks the ads framework to
// show it; the outcome comes back as a one-second toast. `rubout --ads-test`
// puts it over the game.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class InputField;
}  // namespace engine::ui

class TestShowAds : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> btnShowBanner, btnShowInter, btnShowNative, btnShowReward, btnHideBanner;
    engine::Ref<engine::ui::InputField> bannerName, interName, rewardName, nativeName;

    void Start() override;

    void ShowBanner();
    void ShowInter();
    void ShowReward();
    void ShowNative();
    void HideBanner();

  private:
    static std::string TextOf(const engine::Ref<engine::ui::InputField>& field);
    static void ShowToast(const std::string& message);
};
