/*
 * Runs the in-game screen: it wires the buttons, shows the level's number and request, and
 * switches parts on and off to suit the play mode. Start adds the listeners, and Show restores the
 * saved mode the first time the screen opens. The switching methods combine the stored play mode
 * with the map controller's chapter flag and current map. Store, UI and level are looked up again
 * at each use and checked for null, so a missing one usually means a default or no action.
 */
#include "ui/game_popup.h"

#include <string>

#include "ads_policy/ad_ids.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "level/scratch.h"
#include "progress/pref_manager.h"
#include "sdk/ads/ads_utilities.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

using ui_support::Store;

namespace {

// An unset reference is ignored, so callers can pass optional scene fields without testing them.
void SetVisible(const engine::Ref<engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

// Switches the whole object that owns the component, so its other components and children go with
// it.
template <class C>
void SetVisible(const engine::Ref<C>& component, bool value) {
    if (component) component->gameObject().SetActive(value);
}

// Without a store the mode counts as Erase.
GamePlay CurrentPlay() {
    PrefManager* pref = Store();
    return pref ? pref->gamePlay() : GamePlay::Erase;
}

// Without a store the count is 0, which hides the ways into the chapters just as a game without
// chapters does.
int ChapterCount() {
    PrefManager* pref = Store();
    return pref ? pref->maxChapter() : 0;
}

}  // namespace

// Adds listeners without removing earlier ones, so a second call would make each click act twice.
// The lambdas capture this and look up the controllers when clicked, not when they are added.
void GamePopup::Start() {
    if (choose1)
        choose1->onClick.AddListener([this] {
            if (MapController* m = ui_support::Level(mapCon)) m->ChooseFunc(chooseType::choose1);
        });
    if (choose2)
        choose2->onClick.AddListener([this] {
            if (MapController* m = ui_support::Level(mapCon)) m->ChooseFunc(chooseType::choose2);
        });

    const bool hasChapters = ChapterCount() > 0;
    if (chapterBtn) {
        if (hasChapters) {
            chapterBtn->onClick.AddListener([this] {
                ui_support::Click();
                UIController* ui = ui_support::Ui(uicon);
                // Clearing playing makes HintBtn refuse while the chapter list is open; both exits
                // of ChapterPopup set it again.
                if (ui && ui->canInteract) {
                    ui->playing = false;
                    ui->SwitchPopup(Popup::Chapter);
                }
            });
        } else if (chapterBtn->gameObject().ActiveSelf()) {
            if (auto* animator = chapterBtn->GetComponent<engine::Animator>()) animator->SetEnabled(false);
            chapterBtn->gameObject().SetActive(false);
        }
    }
    if (settingChapter) {
        if (hasChapters)
            settingChapter->onClick.AddListener([this] {
                if (UIController* ui = ui_support::Ui(uicon)) ui->OpenSettingChap();
            });
        else if (settingChapter->gameObject().ActiveSelf())
            settingChapter->gameObject().SetActive(false);
    }
    for (const auto& hint : hints)
        if (hint) hint->onClick.AddListener([this] { HintBtn(); });
    for (const auto& reset : resetBtn)
        if (reset)
            reset->onClick.AddListener([this] {
                ui_support::Click();
                if (UIController* ui = ui_support::Ui(uicon)) ui->ResetLevel(false);
            });
    for (const auto& setting : settings)
        if (setting)
            setting->onClick.AddListener([this] {
                ui_support::Click();
                if (UIController* ui = ui_support::Ui(uicon)) ui->OpenSetting();
            });
}

void GamePopup::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    UIController* ui = ui_support::Ui(uicon);
    MapController* controller = ui_support::Level(mapCon);
    if (ui && ui->firstOpen) {
        // Cleared before ResetLevel, so a Show reached from inside that call would not restore the
        // saved game a second time.
        ui->firstOpen = false;
        PrefManager* pref = Store();
        if (pref && !pref->isCurGameNormal() && controller) {
            // The game was left inside a chapter: go back into it, and do not
            // run on into the next chapter as a chosen one would.
            controller->isChapterMode = true;
            fromNoti = true;
        }
        ui->ResetLevel(true);
    }
    // Comes after the restore above, so CheckMode sees the chapter flag already set.
    if (controller) controller->CheckMode();
}

// Gives a hint for free, from the stored count or after a rewarded ad. Nothing happens while play
// is stopped, interaction is blocked, a scratch is moving or the map is a story step. When
// RewardHint is off, the hint costs nothing and the count is left alone.
void GamePopup::HintBtn() {
    UIController* ui = ui_support::Ui(uicon);
    MapController* controller = ui_support::Level(mapCon);
    if (!ui || !controller) return;
    if (!ui->playing || !ui->canInteract || scratch::moving || CurrentPlay() == GamePlay::Story) return;
    ui_support::Click();
    if (ui_support::RewardHint()) {
        const int freeHints = ui->Hint();
        // With 2 free hints the count drops to 1 and the hint shows; with 0 the ad decides. Test
        // mode skips the ad.
        if (!ui->testMode && freeHints <= 0) {
            Vexlor::Scripts::RewardedAds* rewarded = Vexlor::Scripts::AdsUtilities::Rewarded();
            if (!rewarded) {
                engine::log::Info("GamePopup: no rewarded ads in this build; the hint is not given");
                return;
            }
            // The result arrives through a callback, so it holds its own Ref and tests it before
            // use. The hint is given there, and only if the reward was earned; the return below
            // keeps it from also being given at once.
            rewarded->ShowRewarded(RewardID::REWARD_HINT,
                                   [levelRef = engine::Ref<MapController>(controller)](bool earned) {
                                       if (!earned || !levelRef) return;
                                       levelRef->hinting = true;
                                       levelRef->HintShow();
                                   });
            return;
        }
        // The test keeps the count from going below zero when test mode shows a hint with none
        // left.
        if (freeHints > 0) ui->SetHint(freeHints - 1);
    }
    controller->hinting = true;
    controller->HintShow();
}

// Counter and ad mark exclude each other: with 3 free hints the counters show "3" and the marks
// are hidden, with 0 it is the reverse. A missing UI controller counts as 0.
void GamePopup::CheckHintCount() {
    if (!ui_support::RewardHint()) {
        for (const auto& group : adHintContain) SetVisible(group, false);
        return;
    }
    UIController* ui = ui_support::Ui(uicon);
    const int freeHints = ui ? ui->Hint() : 0;
    for (const auto& group : adHintContain) SetVisible(group, true);
    for (const auto& mark : adsHint) SetVisible(mark, freeHints <= 0);
    for (const auto& counter : countHint) {
        if (!counter) continue;
        counter->SetActive(freeHints > 0);
        if (auto* label = counter->GetComponentInChildren<engine::ui::Text>(true))
            label->text = std::to_string(freeHints);
    }
}

// Refreshes the level title and the request text, then their fonts. The request is looked up by
// levelNo in the chapter table or the normal one, so key and table must follow the same
// chapterMode.
void GamePopup::changeTextLevel() {
    PrefManager* pref = Store();
    MapController* controller = ui_support::Level(mapCon);
    if (!pref) return;
    const bool chapterMode = controller && controller->isChapterMode;
    const int chapter = controller ? controller->curChapter : 0;
    const int mapNo = controller && controller->curMap ? controller->curMap->no : 0;
    const bool specialPlay = pref->gamePlay() == GamePlay::Special;

    // Chapter progress counts from 0 and is shown from 1: a stored 4 reads as level 5. The normal
    // level number is shown as stored.
    const int number = chapterMode ? ui_support::At(pref->curProcChapter, chapter) + 1 : pref->CurrentLevel();
    levelNo = pref->LevelTextKey(mapNo, chapterMode, chapter);

    if (level) {
        engine::ui::Text& label = *level;
        label.text = ui_support::Word(languageNames::Level) + " " + std::to_string(number);
        label.color = specialPlay ? special : normal;
        if (auto* outline = label.GetComponent<engine::ui::Outline>()) outline->SetEnabled(!specialPlay);
    }
    const LanguageData table = chapterMode ? LanguageData::LangChap : LanguageData::Lang;
    for (const auto& request : levelReq) {
        if (!request) continue;
        request->text = ui_support::Text(levelNo, table);
        ui_support::ApplyFont(*request, specialPlay);
    }
    if (level) ui_support::ApplyFont(*level, specialPlay);
}

// Sets which controls are visible for a mode. While reloadMap is true, exactly one of the two
// settings buttons is meant to show, picked by chapterMode; when it is false both are hidden, and
// btnLose appears unless the level was won.
void GamePopup::switchGamePlay(GamePlay gamePlay, bool reloadMap, bool win) {
    PrefManager* pref = Store();
    MapController* controller = ui_support::Level(mapCon);
    const bool chapterMode = controller && controller->isChapterMode;
    const int current = pref ? pref->CurrentLevel() : 1;

    // The first hint button needs an Erase map and a current level of at least 4, so it stays
    // hidden at level 3. The level tested is the normal one, even inside a chapter.
    if (!hints.empty()) SetVisible(hints[0], gamePlay == GamePlay::Erase && reloadMap && current >= 4);
    if (!levelReq.empty()) SetVisible(levelReq[0], true);
    if (!settings.empty()) SetVisible(settings[0], reloadMap && !chapterMode);
    SetVisible(settingChapter, reloadMap && chapterMode);
    SetVisible(btnLose, !win && !reloadMap);

    switch (gamePlay) {
        case GamePlay::Erase:
            SetVisible(ChapterProcess, chapterMode);
            SetVisible(StoryProcess, false);
            SetVisible(btnContain, false);
            break;
        case GamePlay::Story:
            SetVisible(ChapterProcess, false);
            SetVisible(StoryProcess, chapterMode);
            // Normal play reaches story maps through the level table too, and
            // a story step can only be answered with its buttons: without
            // them the player would be stuck on that level.
            SetVisible(btnContain, true);
            break;
        case GamePlay::Special:
            SetVisible(ChapterProcess, false);
            SetVisible(StoryProcess, false);
            SetVisible(btnContain, false);
            break;
    }
}

void GamePopup::ShowHideText(bool show) {
    const bool specialPlay = CurrentPlay() == GamePlay::Special;
    SetVisible(level, show);
    // With two or more labels, the second serves Special maps and the first all others; a single
    // label serves every mode.
    if (levelReq.size() >= 2) {
        SetVisible(levelReq[0], show && !specialPlay);
        SetVisible(levelReq[1], show && specialPlay);
    } else if (levelReq.size() == 1) {
        SetVisible(levelReq[0], show);
    }
    SetVisible(ChapterProcess, show);
    SetVisible(StoryProcess, show);
}

void GamePopup::ShowHideUIlose(bool show) {
    // The whole group is switched first, because the step below may have to hide element 2 again.
    for (const auto& object : UILose) SetVisible(object, show);
    // Element 2 is the way into the chapters, which a game without any lacks.
    if (UILose.size() > 2 && UILose[2] && UILose[2]->ActiveSelf() && ChapterCount() == 0)
        UILose[2]->SetActive(false);
}

void GamePopup::showEndGame() {
    ShowHideUIlose(false);
    for (const auto& hint : hints) SetVisible(hint, false);
    SetVisible(btnContain, false);
}

// While ReloadMap is set, only the button matching the map's chooseWin can appear; with no current
// map the answer is None and both stay hidden. Otherwise both follow value.
void GamePopup::showChooseBtn(bool value) {
    if (ReloadMap) {
        MapController* controller = ui_support::Level(mapCon);
        const chooseType right =
            controller && controller->curMap ? controller->curMap->chooseWin : chooseType::None;
        SetVisible(choose1, value && right == chooseType::choose1);
        SetVisible(choose2, value && right == chooseType::choose2);
        return;
    }
    SetVisible(choose1, value);
    SetVisible(choose2, value);
}

// A choice without a picture leaves its image as it was, so the previous map's sprite stays on it.
void GamePopup::changeSprite() {
    MapController* controller = ui_support::Level(mapCon);
    if (!controller || !controller->curMap) return;
    const Map& map = *controller->curMap;
    if (!map.choose1.Empty() && image1) image1->SetSprite(map.choose1.path);
    if (!map.choose2.Empty() && image2) image2->SetSprite(map.choose2.path);
}

// Marks the first i of three story steps as complete: 2 fills the first two and leaves the third
// open. Values outside 1 to 3 reset all three.
void GamePopup::storyPrecessUpdate(int i) {
    const int done = (i >= 1 && i <= 3) ? i : 0;
    const engine::Ref<engine::ui::Image>* marks[] = {&story1, &story2, &story3};
    for (int step = 0; step < 3; ++step) {
        const engine::Ref<engine::ui::Image>& mark = *marks[step];
        if (mark) mark->SetSprite(step < done ? CompStory.path : unCompStory.path);
    }
}
