/*
 * Declares one component whose work falls into two parts: state access, panel switching and
 * start-up, and the flow from one level to the next. Its fields are public so that registration
 * can bind them by name and other game code can read the flags. Level flow usually enters through
 * EndGame, which records the win and brings up the result, and leaves through NextLevel or
 * ResetLevel, which both end in LoadLevel.
 */
#pragma once
// The UI shell of the game scene: owns the popups and switches them, drives
// level navigation for the buttons, and holds the flags the level
// controller and the erase tool consult before reacting to input.
// One per game scene, reached through UIController::uicon.
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
// Refs to these types need no more than their names here; code that calls into them includes the
// full headers.
class Animator;
class ParticleEmitter;
class SpriteRenderer;
namespace ui {
class Image;
class InputField;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class ChapterPopup;
class GamePopup;
class MainPopup;
class MapController;
class NotiChapPop;
class RewardChapterPop;
class SettingPopup;
class TryAgainPop;
class WinPop;

// SwitchMenu acts on MainMenu and GamePlay, SwitchPopup on Setting, Chapter, Reward and NotiChap.
// A value that a switch does not act on hides its whole set.
enum class Popup {
    None = 0,
    Language = 1,
    Setting = 2,
    MainMenu = 3,
    GamePlay = 4,
    Chapter = 5,
    Reward = 6,
    NotiChap = 7
};

class UIController : public engine::Component {
  public:
    // Empty before Awake and after OnDestroy, so test it before use.
    static inline engine::Ref<UIController> uicon;

    engine::Ref<MapController> mapCon;
    engine::Ref<engine::ui::InputField> input;
    std::vector<engine::Ref<engine::GameObject>> BtnCreative;
    engine::Ref<SettingPopup> setting;
    engine::Ref<MainPopup> mainMenu;
    engine::Ref<GamePopup> gamePlay;
    engine::Ref<WinPop> winPanel;
    engine::Ref<TryAgainPop> againPop;
    bool HideUI = false;
    std::vector<engine::Ref<engine::GameObject>> HUIHide;
    bool playing = false;
    bool pausing = false;
    bool firstOpen = true;
    // Blocks opening the settings, the drawer and the chapter list. Closing an open drawer ignores
    // it.
    bool canInteract = true;
    // Also keeps CheckEndGame from asking for a rating.
    bool testMode = false;
    engine::Ref<engine::GameObject> btnHideUI, toggleBG;
    std::vector<engine::Ref<engine::ParticleEmitter>> winEffects;
    // The leading :: is needed because the member has the same name as its class.
    engine::Ref<::ChapterPopup> ChapterPopup;
    engine::Ref<RewardChapterPop> rewardChapterPop;
    engine::Ref<engine::Animator> animChapSetting;
    engine::Ref<engine::GameObject> settChapPanel;
    engine::Ref<NotiChapPop> notiChapPop;
    engine::Ref<engine::SpriteRenderer> erase;
    std::vector<engine::AssetPath> eraseSpr;
    // EndGame sets it before CheckEndGame and NextLevel read it.
    bool doneChapter = false;
    bool isShow = false;
    bool SettingOpen = false;
    // The level just won, taken before the stored level moves on: after winning level 7 it holds 7
    // while the store holds 8.
    int winLevel = 0;
    // Raised at the first rating prompt, so this controller does not ask twice.
    bool showRate = false;
    std::vector<engine::Ref<engine::SpriteRenderer>> background;
    bool offBG = false;
    engine::Ref<engine::ui::Text> togTxtBG, togTxtHide;

    // Stored "Hint" and the HUD's and announcement's state, by their names.
    int Hint() const;
    void SetHint(int value);
    bool reloadMap() const;
    void SetReloadMap(bool value);
    bool fromNoti() const;
    void SetFromNoti(bool value);
    engine::ui::Slider* chapterPross() const;
    engine::ui::Image* iconBonus() const;
    const std::vector<engine::Ref<engine::GameObject>>& starsChapter() const;
    bool specialNoti() const;
    void SetSpecialNoti(bool value);
    bool notiLevel() const;
    void SetNotiLevel(bool value);

    void SwitchMenu(Popup popup);
    void SwitchPopup(Popup popup);
    void EndGame(bool win, bool canReward);
    void ActiveBtnBar(bool win, bool reloadMap);
    void ResetLevel(bool openGame);
    void LoadLevel(bool openGame);
    void NextLevel();
    void PickLevel();
    void OpenSetting();
    void OpenSettingChap();
    void CloseSettingChap(bool outChap);
    void OpenChapter();
    void OpenInStore();
    void ShowWinEffect();
    void changedSprErase();
    void ShowChapter(int chapter);
    void CheckEndGame();

    // Forwards to the HUD.
    void HideShowEnd();
    void showEndGame();
    void CheckHintCount();
    void ShowHideText(bool show);
    void ShowHideUIlose(bool show);
    void showChooseBtn(bool value);
    void changeSprite();
    void storyPrecessUpdate(int step);
    void gamePopUpChangeTextLevel();

    // Test tools.
    void ToggleHideUI();
    void ToggleBackground();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Runs over time and is started with StartSequence; CloseSettingChap returns without waiting
    // for it.
    engine::Sequence waitCloseSettChapter();
    // What starsChapter reads while there is no HUD.
    std::vector<engine::Ref<engine::GameObject>> noStars;
};
