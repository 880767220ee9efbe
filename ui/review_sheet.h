#pragma once
// The in-app review as the window shows it: a sheet over the game with five
// stars, Submit and Not now, like the phone's. It offers itself to the
// review stand-in when the game runs in a window; headless runs have no
// sheet and the review is only recorded. What the player gives stays with
// the stand-in.
#include <functional>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class ReviewSheet : public engine::Component {
  public:
    // Set by the scene.
    engine::Ref<engine::GameObject> sheet;
    std::vector<engine::Ref<engine::ui::Image>> star;
    std::vector<engine::Ref<engine::ui::Button>> btnStar;
    engine::Ref<engine::ui::Button> submit, notNow;
    engine::AssetPath sprStar, sprStarNo;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Present(std::function<void(int)> closed);
    void Close(int stars);
    void ShowStars();

    int chosen = 0;
    bool offered = false;
    std::function<void(int)> whenClosed;
};
