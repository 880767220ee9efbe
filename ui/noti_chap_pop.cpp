/*
 * Announces a chapter and carries out the player's answer. ShowChapter fills the panel and
 * remembers the chapter number, which ChooseChapterAct later uses to load the map, so it has to
 * run before a choice is made. Progress is kept in the store's chapterUnlocked: 1 is written when
 * a chapter is announced without the ad icon, 2 when it is entered. Both ways out resume play and
 * close the popup.
 */
#include "ui/noti_chap_pop.h"

#include <string>

#include "engine/anim/tween_runner.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

using ui_support::Store;

void NotiChapPop::Show(bool value) {
    ControlUI::Show(value);
    if (value) {
        // Scaled to zero first, so that at each showing the panel grows from nothing to full size
        // in half a second.
        if (popup) {
            popup->transform().SetLocalScale({0, 0, 0});
            engine::TweenScale(*popup, {1, 1, 1}, 0.5f);
        }
        return;
    }
    if (UIController* ui = ui_support::Ui(uicon)) ui->isShow = false;
}

// An unknown chapter, or a missing store, leaves the previous contents and curChapterShow
// untouched.
void NotiChapPop::ShowChapter(int chapter) {
    PrefManager* pref = Store();
    const LevelChapter* info = pref ? pref->FindChapterByNum(chapter) : nullptr;
    if (!info) {
        engine::log::Warning("NotiChapPop: '{}' was asked to announce chapter {}, which does not exist",
                             gameObject().Path(), chapter);
        return;
    }
    if (iconChap) iconChap->SetSprite(info->iconChap.path);
    if (chapImg) chapImg->SetSprite(info->ChapImage.path);
    curChapterShow = chapter;

    // With chapter rewards on and a stored 0, the ad icon appears and the entry is left alone.
    // With a stored 1, or rewards off, the icon is hidden and 1 is saved.
    if (ui_support::RewardChapter() && ui_support::At(pref->chapterUnlocked, chapter) <= 0) {
        if (adsIcon) adsIcon->SetActive(true);
    } else {
        if (adsIcon) adsIcon->SetActive(false);
        ui_support::Put(pref->chapterUnlocked, chapter, 1);
        pref->SaveChapterUnlocked();
    }
    if (notiTxt) {
        // The special wording needs both NotiLevel and an install that came from ads.
        const bool seasonal = NotiLevel && pref->installFromAds();
        notiTxt->text = ui_support::Word(seasonal ? languageNames::SpecialNoti : languageNames::Noti);
        ui_support::ApplyFont(*notiTxt);
    }
    if (chapTxt) {
        chapTxt->text = ui_support::Text(info->name, LanguageData::LangTitle);
        ui_support::ApplyFont(*chapTxt);
    }
}

void NotiChapPop::ChoosedChapter() {
    if (!(adsIcon && adsIcon->ActiveSelf())) ChooseChapterAct();
}

void NotiChapPop::ChooseChapterAct() {
    UIController* ui = ui_support::Ui(uicon);
    PrefManager* pref = Store();
    if (ui) {
        ui->playing = true;
        ui->pausing = false;
    }
    if (pref) {
        ui_support::Put(pref->chapterUnlocked, curChapterShow, 2);
        pref->SaveChapterUnlocked();
    }
    ui_support::Click();
    Vexlor::Scripts::FirebaseManager::TrackEvent("PLAY_POPUP_CHAPTER_" +
                                                 std::to_string(pref ? pref->CurrentLevel() : 1) + "_LEVEL");
    if (MapController* level = ui_support::Level(map))
        level->LoadMap(true, curChapterShow, false, false, false);
    if (ui) ui->SwitchPopup(Popup::None);
}

// Dismissing leaves chapterUnlocked as it is and loads no map.
void NotiChapPop::CloseChapter() {
    if (MapController* level = ui_support::Level(map); level && level->isShowNoti) level->isShowNoti = false;
    UIController* ui = ui_support::Ui(uicon);
    if (ui) {
        ui->playing = true;
        ui->pausing = false;
    }
    ui_support::Click();
    if (ui) ui->SwitchPopup(Popup::None);
}
