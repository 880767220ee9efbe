/*
 * Declares the HUD component: references to scene widgets, sprites and colours, plus a few flags
 * and the current instruction key. Start attaches the button listeners, Show handles openings, and
 * the other methods are called to bring parts of the HUD in line with the level. Widget references
 * are tested before use, but some lists give a meaning to the position of their elements.
 */
#pragma once
// The in-game HUD: level label and instruction, hint buttons with their
// counter, replay and settings, the chapter buttons and progress, the story
// strip and answer buttons. Its first opening in a scene loads the level.
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "progress/game_enums.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine::ui
class MapController;
class UIController;

class GamePopup : public ControlUI {
  public:
    engine::Ref<UIController> uicon;
    engine::Ref<MapController> mapCon;
    // Element 0 is the one switchGamePlay shows or hides; showEndGame hides the whole list.
    std::vector<engine::Ref<engine::ui::Button>> hints;
    engine::Ref<engine::ui::Button> chapterBtn;
    engine::Ref<engine::ui::Button> settingChapter;
    engine::Ref<engine::ui::Image> iconBonus;
    engine::Ref<engine::GameObject> updatePanel;
    engine::Ref<engine::GameObject> StoryProcess;
    engine::Ref<engine::GameObject> btnContain;
    engine::Ref<engine::GameObject> btnLose;
    // Order matters: element 2 must be the chapter entry, which ShowHideUIlose hides when there
    // are no chapters.
    std::vector<engine::Ref<engine::GameObject>> UILose;
    engine::Ref<engine::ui::Text> level;
    // Element 0 is the ordinary instruction, element 1 the one for Special play.
    std::vector<engine::Ref<engine::ui::Text>> levelReq;
    std::vector<engine::Ref<engine::GameObject>> starsChapter;
    engine::Ref<engine::ui::Slider> ChapterProcess;
    engine::Ref<engine::ui::Image> story1, story2, story3;
    engine::AssetPath unCompStory, CompStory;
    engine::Ref<engine::ui::Button> choose1, choose2;
    std::vector<engine::Ref<engine::ui::Button>> resetBtn;
    std::vector<engine::Ref<engine::ui::Button>> settings;
    engine::Ref<engine::ui::Image> image1, image2;
    std::vector<engine::Ref<engine::GameObject>> adHintContain;
    std::vector<engine::Ref<engine::GameObject>> adsHint;
    std::vector<engine::Ref<engine::GameObject>> countHint;
    // Set by Show when the first opening resumes a game left inside a chapter.
    bool fromNoti = false;
    // Lookup key for the instruction text, rebuilt by changeTextLevel.
    std::string levelNo;
    engine::Color normal = engine::Color::White();
    engine::Color special = engine::Color::White();
    // Makes showChooseBtn offer the winning answer alone. It is separate from switchGamePlay's
    // reloadMap argument, which does not change it.
    bool ReloadMap = false;

    void Show(bool value) override;
    void HintBtn();
    void CheckHintCount();
    void changeTextLevel();
    void switchGamePlay(GamePlay gamePlay, bool reloadMap, bool win);
    void ShowHideText(bool show);
    void ShowHideUIlose(bool show);
    void showEndGame();
    void showChooseBtn(bool value);
    void changeSprite();
    void storyPrecessUpdate(int i);

    void Start() override;
};
