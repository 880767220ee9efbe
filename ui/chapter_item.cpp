/*
 * Fills one row of the chapter list from the stored progress and starts its chapter when tapped.
 * The owner sets noChapter first, then calls firstLoad once for the fixed texts and picture, and
 * LoadChapter whenever the list is shown to refresh lock state and progress. PlayChapter checks
 * the lock again by itself before it loads the map and tells the popup to close.
 */
#include "ui/chapter_item.h"

#include <string>

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/language_update.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/chapter_popup.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

using ui_support::At;
using ui_support::Store;

namespace {

// A label that is not assigned is skipped, so callers need not test each reference.
void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (!label) return;
    label->text = std::move(text);
    ui_support::ApplyFont(*label);
}

}  // namespace

// `bound` keeps a repeated Start from adding the listeners again, which would run PlayChapter
// twice for one tap. The listeners hold `this`, so the item must outlive any click they receive.
void ChapterItem::Start() {
    if (bound) return;
    bound = true;
    for (const auto& button : playBtn)
        if (button) button->onClick.AddListener([this] { PlayChapter(false); });
    if (playAdsBtn) playAdsBtn->onClick.AddListener([] { ui_support::Click(); });
}

// `n` is the number shown to the player, while noChapter is the key into the stored progress.
// Passing 0 makes this a special chapter, and nothing here turns that off again.
void ChapterItem::firstLoad(int n) {
    PrefManager* pref = Store();
    if (!pref) return;
    const LevelChapter* chapter = pref->FindChapterByNum(noChapter);
    if (n != 0) {
        SetLabel(chapTxt, ui_support::Word(languageNames::Chapter) + " " + std::to_string(n));
    } else {
        specialLevel = true;
        SetLabel(chapTxt, ui_support::Word(languageNames::Special));
    }
    if (chapterImg && chapter) chapterImg->SetSprite(chapter->ChapImage.path);
    // A special chapter's requirement moves with the player's progress, so it has its own refresh;
    // an ordinary one is written once here.
    if (specialLevel)
        RefreshSpecialRequirement();
    else
        SetLabel(reqTxt, ui_support::Word(languageNames::reqChapter) + " " +
                             std::to_string(At(pref->chapterReq, noChapter)));
    if (chapter) SetLabel(titleTxt, ui_support::Text(chapter->name, LanguageData::LangTitle));
    if (playAdsBtn) playAdsBtn->gameObject().SetActive(false);
}

// Shows the requirement of the entry after the best one reached. With TotalLevel 5 and a best of 2
// it reads entry 3; at 4 there is no further entry and the label is hidden, as it is when
// installFromAds() is false.
void ChapterItem::RefreshSpecialRequirement() {
    PrefManager* pref = Store();
    const LevelChapter* chapter = pref ? pref->FindChapterByNum(noChapter) : nullptr;
    if (!pref || !chapter) return;
    const int best = At(pref->procChapter, noChapter);
    if (best < chapter->TotalLevel - 1 && pref->installFromAds()) {
        SetLabel(reqTxt, ui_support::Word(languageNames::reqSpecialChapter) + " " +
                             std::to_string(At(chapter->levelChapterReq, best + 1)));
        if (reqTxt) reqTxt->gameObject().SetActive(true);
    } else if (reqTxt) {
        reqTxt->gameObject().SetActive(false);
    }
}

// Without the store or the chapter's data the row keeps its previous look.
void ChapterItem::LoadChapter() {
    PrefManager* pref = Store();
    const LevelChapter* chapter = pref ? pref->FindChapterByNum(noChapter) : nullptr;
    if (!pref || !chapter) return;
    const int current = pref->CurrentLevel();
    const int best = At(pref->procChapter, noChapter);
    const int running = At(pref->curProcChapter, noChapter);

    bool open = false;
    if (!specialLevel) {
        // The stored level must be past the requirement, not equal to it: 10 opens at level 11.
        // PlayChapter uses the same bound for ordinary taps, so the two must change together.
        open = current > At(pref->chapterReq, noChapter, current);
    } else {
        // Special chapters are open by default; a level requirement applies only while levels
        // remain and installFromAds() is true.
        open = true;
        if (best < chapter->TotalLevel && pref->installFromAds())
            open = current > At(chapter->levelChapterReq, best, current);
    }
    unlocked = open;

    if (procTxt) procTxt->text = std::to_string(best) + "/" + std::to_string(chapter->TotalLevel);
    if (playTxt) {
        const bool finished = best == chapter->TotalLevel;
        // A completed chapter offers a replay only when no run is in progress: 5/5 with `running`
        // at 2 still says Play.
        playTxt->language = finished && running == 0 ? languageNames::Replay : languageNames::Play;
        playTxt->OnChanged();
    }
    // Progress may have moved on since firstLoad, so the requirement is worked out again.
    if (specialLevel) RefreshSpecialRequirement();
    if (lockPanel) lockPanel->SetActive(!open);
    if (unlockPanel) unlockPanel->SetActive(open);
    // A locked row stops here, leaving its buttons and the stored chapterUnlocked mark untouched.
    if (!open) return;

    if (playAdsBtn) playAdsBtn->gameObject().SetActive(false);
    if (playBtn.size() > 1 && playBtn[1]) playBtn[1]->gameObject().SetActive(true);
    if (!playBtn.empty() && playBtn[0]) playBtn[0]->SetInteractable(true);
    // Seen open in the list: it needs no announcement any more.
    if (At(pref->chapterUnlocked, noChapter) <= 0) {
        // Written only when no mark exists yet, so the 2 left by a tap on a locked chapter is kept
        // and showing the list again does not save again.
        ui_support::Put(pref->chapterUnlocked, noChapter, 1);
        pref->SaveChapterUnlocked();
    }
}

void ChapterItem::PlayChapter(bool ads) {
    PrefManager* pref = Store();
    if (!pref) return;
    // The `ads` path marks the chapter with 1 and skips the level check altogether.
    if (ads) {
        ui_support::Put(pref->chapterUnlocked, noChapter, 1);
        pref->SaveChapterUnlocked();
    } else if (At(pref->chapterReq, noChapter, pref->CurrentLevel()) >= pref->CurrentLevel()) {
        // Still locked: remember the tap, start nothing.
        ui_support::Put(pref->chapterUnlocked, noChapter, 2);
        pref->SaveChapterUnlocked();
        return;
    }
    // Prefers the popup this row sits in and falls back to the one the UI controller knows. Both
    // may be missing, hence the later tests of `list`.
    ChapterPopup* list = gameObject().GetComponentInParent<ChapterPopup>();
    if (!list)
        if (UIController* ui = UIController::uicon.Get()) list = ui->ChapterPopup.Get();
    // Reached only past the lock check, so taps on locked chapters send no event.
    Vexlor::Scripts::FirebaseManager::TrackEvent("PLAY_BTN_CHAPTER_" + std::to_string(noChapter));
    if (MapController* level = ui_support::Level(list ? list->map : engine::Ref<MapController>()))
        level->LoadMap(true, noChapter, false, false, false);
    if (list) list->ChoosedChapter();
}
