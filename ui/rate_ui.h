#pragma once
// The rating popup: five stars to pick from and a confirm button. One to
// three stars open a feedback mail to the support address; four or five
// start the in-app review the first time ("FirstRate" is stored then) and
// open the store page every time after. Whatever is picked, the game never
// learns the rating itself.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class RateManager;

class RateUI : public engine::Component {
  public:
    // Set by the scene.
    std::vector<engine::Ref<engine::ui::Image>> star;  // left to right
    std::vector<engine::Ref<engine::ui::Button>> btnStar;
    engine::AssetPath sprStar, sprStarNo;
    std::string contactEmail;
    engine::Ref<RateManager> rateManager;

    int numStar = 0;  // 0: nothing picked yet

    void OnClickRateNow();

    // The engine's URL escaping, with every space written as "%20" rather
    // than "+", which mail programs would show as it is.
    static std::string MyEscapeURL(std::string_view url);
    // The engine's escaping alone: letters, digits and "-_.*" stay, a space
    // becomes "+", every other byte "%XX".
    static std::string EscapeURL(std::string_view text);

    void Start() override;
    void OnEnable() override;

  private:
    void ShowStars(int chosen);
    void OpenUrlRate();
    void SendEmail();
};
