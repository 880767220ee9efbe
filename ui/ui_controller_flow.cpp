// The UI controller's level navigation: the end-of-level handover, replay,
// next level, pick-level, the chapter-settings drawer and the rating prompt.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "ads_policy/ad_ids.h"
#include "ads_policy/ads_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "level/d3.h"
#include "level/map_controller.h"
#include "level/scratch.h"
#include "platform/app_info.h"
#include "platform/link_opener.h"
#include "platform/services.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/game_popup.h"
#include "ui/rate_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"
#include "ui/win_pop.h"

using ui_support::At;
using ui_support::Store;
using Vexlor::Scripts::FirebaseManager;

namespace {

// The whole text as a whole number; none for anything else ("", "abc", "12a").
std::optional<int> ParseWhole(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use: "12a" gives 12 with ptr at the 'a',
    // which the comparison with end rejects. A number too large for int is reported through ec. A
    // minus sign is accepted, so "-5" does parse and is left to the caller's range test.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string AppIdentifier(engine::World& world) {
    // The services subsystem has first say; without it the platform's own record is used.
    if (auto* services = world.GetSubsystem<platform::Services>()) return services->appInfo().identifier;
    return platform::CurrentAppInfo().identifier;
}

}  // namespace

// ---- End of a level --------------------------------------------------------------

void UIController::EndGame(bool win, bool canReward) {
    PrefManager* pref = Store();
    MapController* level = ui_support::Level(mapCon);
    // Must come before the stored level is raised further down, or it would name the next level.
    if (win && pref) winLevel = pref->CurrentLevel();
    ActiveBtnBar(win, false);
    if (!win || !pref) return;

    if (level && level->isChapterMode) {
        const int chapter = level->curChapter;
        const LevelChapter* info = pref->FindChapterByNum(chapter);
        // A chapter is finished when its stored progress equals its level count, for example 5 of
        // 5. The -1 used for a missing entry matches no real count.
        if (info && At(pref->curProcChapter, chapter, -1) == info->TotalLevel) {
            // Progress goes back to 0 and is saved at once, so the finished chapter starts from
            // its first level next time.
            ui_support::Put(pref->curProcChapter, chapter, 0);
            pref->SaveCurrentChapterProcess();
            doneChapter = true;
            SetFromNoti(false);
            if (canReward) SwitchPopup(Popup::Reward);
        }
    } else {
        pref->SetCurrentLevel(pref->CurrentLevel() + 1);
    }
    // Comes last because it reads doneChapter, which may just have been set.
    CheckEndGame();
}

void UIController::ActiveBtnBar(bool win, bool reloadMap) {
    PrefManager* pref = Store();
    // Without a store the bar is laid out as for Erase.
    const GamePlay kind = pref ? pref->gamePlay() : GamePlay::Erase;
    if (gamePlay) {
        gamePlay->ShowHideUIlose(reloadMap);
        gamePlay->ShowHideText(true);
        gamePlay->switchGamePlay(kind, reloadMap, win);
    }
    if (win) {
        // Holds a Ref and not a bare this, because the call may come after an ad, when the scene
        // could already be gone.
        auto showWinPopup = [ui = engine::Ref<UIController>(this)] {
            if (!ui) return;
            ui->ShowHideText(false);
            if (ui->winPanel) ui->winPanel->Show(true);
        };
        // With the ad route chosen, the win popup is passed along as the follow-up; otherwise it
        // opens right here. The banner request below does not wait for either.
        if (ui_support::InterResultType())
            ui_support::ShowInterNextThen(showWinPopup);
        else
            showWinPopup();
        if (AdsManager* ads = AdsManager::Instance.Get())
            ads->ShowBannerWithDistance(BannerID::BANNER_COLLAP_RESULT, BannerID::BANNER_RESULT);
        return;
    }
    // Reached after a loss only, since a win has returned above.
    if (reloadMap)
        if (MapController* level = ui_support::Level(mapCon)) level->ShowEffect(false);
}

void UIController::CheckEndGame() {
    PrefManager* pref = Store();
    // No prompt without a store, in test mode, once rateApp is set or when rateTime has run down
    // to 0.
    if (!pref || testMode || pref->rateApp || pref->rateTime == 0) return;
    MapController* level = ui_support::Level(mapCon);
    if (!(level && level->isChapterMode)) ++pref->levelRate;
    auto showRatePopup = [] {
        if (RateManager* rate = RateManager::rate.Get())
            rate->ShowPopupRate();
        else
            engine::log::Info("UIController: the rating prompt is due but the scene has no RateManager");
    };
    // Finishing a chapter prompts without using up rateTime. Setting showRate here also keeps the
    // test below from prompting a second time in the same call.
    if (doneChapter && !showRate) {
        showRate = true;
        showRatePopup();
    }
    // Tests for exactly 11: a win that takes levelRate from 10 to 11 prompts and lowers rateTime
    // by one, while 12 and above do not.
    if (pref->levelRate == 11 && !showRate) {
        --pref->rateTime;
        showRate = true;
        showRatePopup();
    }
}

// ---- Replay and next level -------------------------------------------------------

void UIController::ResetLevel(bool openGame) {
    PrefManager* pref = Store();
    MapController* level = ui_support::Level(mapCon);
    // Replay events are sent before LoadLevel, while the store and the level controller still
    // describe the level being replayed. openGame skips them.
    if (!openGame && pref && level) {
        if (!level->isChapterMode) {
            FirebaseManager::TrackEvent("REPLAY_LEVEL" + D3(pref->CurrentLevel()));
            FirebaseManager::TrackEvent("REPLAY_MAP" + D3(pref->CurrentMap()));
        } else {
            // Progress counts from 0 and the event from 1: progress 2 is reported as step 3.
            const int step = At(pref->curProcChapter, level->curChapter) + 1;
            if (pref->gamePlay() == GamePlay::Special)
                FirebaseManager::TrackEvent("REPLAY_LEVEL_CHRISTMAS_2024_LEVEL_" + std::to_string(step));
            else
                FirebaseManager::TrackEvent("REPLAY_CHAPTER_" + std::to_string(level->curChapter) + "_" +
                                            std::to_string(step));
        }
    }
    LoadLevel(openGame);
}

void UIController::LoadLevel(bool openGame) {
    if (MapController* level = ui_support::Level(mapCon))
        level->LoadMap(level->isChapterMode, level->curChapter, false, openGame, false);
    else
        engine::log::Warning("UIController: '{}' has no level controller to load a level with",
                             gameObject().Path());
    // Hidden even when no level controller was found.
    for (const auto& object : BtnCreative)
        if (object) object->SetActive(false);
}

void UIController::NextLevel() {
    if (winPanel) winPanel->Show(false);
    MapController* level = ui_support::Level(mapCon);
    PrefManager* pref = Store();
    if (level && level->isChapterMode && doneChapter) {
        const int chapter = level->curChapter;
        // The next chapter must exist and be unlocked. With maxChapter 5, chapter 3 can lead to 4,
        // but chapter 4 is the last and fails the test.
        const bool nextOpen = pref && chapter < pref->maxChapter() - 1 &&
                              At(pref->chapterUnlocked, chapter + 1) > 0 && !fromNoti();
        if (nextOpen) {
            // LoadLevel reads curChapter from the level controller, so it has to be raised first.
            ++level->curChapter;
            LoadLevel(false);
            return;
        }
        // With no next chapter to go to, play returns to the ordinary levels.
        level->isChapterMode = false;
        SetFromNoti(false);
    }
    // Nothing is advanced here for ordinary levels, because EndGame has already raised the stored
    // level.
    LoadLevel(false);
}

void UIController::PickLevel() {
    if (!input) return;
    const std::optional<int> n = ParseWhole(input->GetText());
    // Levels count from 1 and stop at the most a stored count holds:
    // anything else is not a level to jump to.
    if (!n || *n < 1 || *n > PrefManager::kMaxCount) return;
    PrefManager* pref = Store();
    MapController* level = ui_support::Level(mapCon);
    if (!pref || !level) return;
    // Level and map are both set to the typed number, and before LoadMap, which is given no level
    // number of its own.
    pref->SetCurrentLevel(*n);
    pref->SetCurrentMap(*n);
    engine::log::Info("{}", *n);
    level->LoadMap(false, 0, false, false, true);
}

// ---- Settings and the chapter-settings drawer ------------------------------------

void UIController::OpenSetting() {
    // Tested before playing is cleared, so a refused click changes nothing.
    if (!canInteract) return;
    playing = false;
    ui_support::Click();
    MapController* level = ui_support::Level(mapCon);
    if (level && level->isChapterMode) {
        if (animChapSetting) animChapSetting->Play("SettChapter");
        if (settChapPanel) settChapPanel->SetActive(false);
    }
    SwitchPopup(Popup::Setting);
}

void UIController::OpenSettingChap() {
    // A second press closes the drawer. This comes before the canInteract test, so an open drawer
    // can be closed while other input is blocked.
    if (SettingOpen) {
        CloseSettingChap(false);
        return;
    }
    if (!canInteract || scratch::moving) return;
    playing = false;
    ui_support::Click();
    if (settChapPanel) settChapPanel->SetActive(true);
    if (animChapSetting) animChapSetting->SetTrigger("Open");
    SettingOpen = true;
}

void UIController::CloseSettingChap(bool outChap) {
    // Play goes on when the player stays in the chapter and remains stopped when leaving for the
    // chapter list.
    playing = !outChap;
    PrefManager* pref = Store();
    MapController* level = ui_support::Level(mapCon);
    const GamePlay kind = pref ? pref->gamePlay() : GamePlay::Erase;
    // Story levels also drop their lost state here, so the level is not left marked as lost or
    // waiting for a reload.
    if (kind == GamePlay::Story) {
        if (level) {
            level->lose = false;
            level->noLose = -1;
        }
        SetReloadMap(false);
    }
    ui_support::Click();
    if (animChapSetting) animChapSetting->SetTrigger("Close");
    // The panel stays active for another half second so that the Close animation can be seen.
    StartSequence(waitCloseSettChapter());
    if (outChap) {
        if (kind == GamePlay::Special)
            FirebaseManager::TrackEvent("CLOSE_LEVEL_CHRISTMAS_2024");
        else
            FirebaseManager::TrackEvent("CLOSE_LEVEL_CHAPTER_" +
                                        std::to_string(level ? level->curChapter : 0));
        SetFromNoti(false);
        SwitchPopup(Popup::Chapter);
    }
    SettingOpen = false;
}

engine::Sequence UIController::waitCloseSettChapter() {
    co_await engine::WaitSeconds(0.5);
    // Tested after the wait, since the panel may have gone in the meantime.
    if (settChapPanel) settChapPanel->SetActive(false);
}

void UIController::OpenChapter() {
    if (!canInteract) return;
    playing = false;
    SwitchPopup(Popup::Chapter);
}

void UIController::OpenInStore() {
    // The player leaves through the game itself: no app-open ad on the way back.
    RateManager::OutFromRate = true;
    (void)platform::OpenLink(world(),
                             "https://play.google.com/store/apps/details?id=" + AppIdentifier(world()));
}
