#pragma once
// One entry of the chapter list: picture, title, requirement, progress and
// the play button, locked or open by the stored level.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class LanguageUpdate;
class ChapterPopup;

class ChapterItem : public engine::Component {
  public:
    engine::Ref<engine::GameObject> lockPanel, unlockPanel;
    int noChapter = 0;
    engine::Ref<engine::ui::Image> chapterImg;
    engine::Ref<engine::ui::Text> chapTxt, titleTxt, reqTxt, procTxt;
    engine::Ref<LanguageUpdate> playTxt;
    std::vector<engine::Ref<engine::ui::Button>> playBtn;
    engine::Ref<engine::ui::Button> playAdsBtn;
    bool specialLevel = false;
    bool unlocked = false;

    void firstLoad(int n);
    void LoadChapter();
    void PlayChapter(bool ads);

    void Start() override;

  private:
    void RefreshSpecialRequirement();
    bool bound = false;
};
