// The end of a level: play stops at once, the map plays its win or lose
// parts, chapter progress is recorded, and the UI takes over.
#include <string>

#include "ads_policy/ad_ids.h"
#include "ads_policy/ads_manager.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_runner.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "level/d3.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/services/firebase_manager.h"
#include "ui/ui_controller.h"

using Vexlor::Scripts::FirebaseManager;

namespace {

// The cut pieces stay where the outcome found them.
void FreezePieces(const Map& level) {
    // A map that is not physical, or whose erasable pieces do not move, is left alone. Only direct
    // children of the container are visited, and those without a body are passed over.
    if (!level.PhysicalMap || !level.ObjEraseCanMove || !level.objContain) return;
    engine::GameObject& container = *level.objContain;
    for (size_t i = 0; i < container.ChildCount(); ++i)
        if (auto* body = container.Child(i)->GetComponent<engine::Rigidbody2D>())
            body->SetBodyType(engine::BodyType::Static);
}

void HideAll(const std::vector<engine::Ref<engine::GameObject>>& parts) {
    for (const engine::Ref<engine::GameObject>& part : parts)
        if (part) part->SetActive(false);
}

// Shown whole: what the win or loss reveals is not rubbed out by the masks.
void ShowUnmasked(const std::vector<engine::Ref<engine::GameObject>>& parts) {
    for (const engine::Ref<engine::GameObject>& part : parts) {
        if (!part) continue;
        part->SetActive(true);
        if (auto* sprite = part->GetComponent<engine::SpriteRenderer>())
            sprite->maskInteraction = engine::MaskInteraction::None;
    }
}

}  // namespace

// The Playing() test comes before everything else, so a win that arrives once play has stopped
// does nothing: no ad call, no hidden parts and no second delayWin sequence.
void MapController::WinLevel() {
    if (!Playing()) return;
    AdsManager::OnWinLevel();
    if (PrefManager* pref = PrefManager::pref.Get()) pref->removeNotiAfterWin();
    uicon->playing = false;
    if (curMap) {
        // In test mode the tutorial object stays as it is; otherwise it is switched off here,
        // before the win parts appear.
        if (engine::GameObject* tutorial = curMap->TutorialObj.Get();
            tutorial && !uicon->testMode && tutorial->ActiveSelf())
            tutorial->SetActive(false);
        FreezePieces(*curMap);
        HideAll(curMap->partHideWin);
    }
    ResetBoxes(false, false);
    StartSequence(delayWin());
}

// Does not test Playing() itself; CheckDone and the countdown sequences do so before they call it.
// From there it mirrors WinLevel, with the lose parts and delayLose.
void MapController::LoseLevel() {
    AdsManager::OnLoseLevel();
    if (uicon) uicon->playing = false;
    if (curMap) {
        FreezePieces(*curMap);
        HideAll(curMap->partHideLose);
    }
    ResetBoxes(false, false);
    StartSequence(delayLose());
}

// Runs the win in timed stages: 0.1 s, 0.5 s, the map's own waitingTime if it asks for one, then
// 2.5 s, so the UI takes over after 3.1 s plus that extra. After each wait loadCount is compared
// with the value taken at the start, and a mismatch ends the sequence before it touches the newer
// level. A new stage needs the same test.
engine::Sequence MapController::delayWin() {
    PrefManager* pref = PrefManager::pref.Get();
    if (!curMap || !pref) co_return;
    // A level loaded meanwhile owns the eraser, the map and the handover.
    const int load = loadCount;
    // Each part is switched on before its trigger is set, so the animator is already active when
    // "Win" reaches it. A part without an animator is simply shown.
    for (const engine::Ref<engine::GameObject>& part : curMap->animWin) {
        if (!part) continue;
        part->SetActive(true);
        if (auto* anim = part->GetComponent<engine::Animator>()) anim->SetTrigger("Win");
    }
    // The step is counted only later in this sequence, hence the + 1: with two steps finished, the
    // UI is told 3 while ChapterProgress() still gives 2.
    if (pref->gamePlay() == GamePlay::Story && uicon) uicon->storyPrecessUpdate(ChapterProgress() + 1);
    if (engine::GameObject* tick = Tick.Get()) tick->SetActive(true);
    if (uicon) uicon->showEndGame();
    pref->PlaySound(pref->gamePlay() == GamePlay::Special ? AudioManager::state::WinGS
                                                          : AudioManager::state::Win);
    if (uicon) uicon->ShowWinEffect();
    ShowUnmasked(curMap->partShowWin);

    co_await engine::WaitSeconds(0.1);
    if (load != loadCount) co_return;
    if (curMap) HideAll(curMap->partHideAfterWin);
    co_await engine::WaitSeconds(0.5);
    if (load != loadCount) co_return;

    // The eraser goes away about 0.6 s into the win, before the optional wait, so it is not on
    // screen during a long waitingTime.
    if (engine::GameObject* tool = scratching.Get()) tool->SetActive(false);
    if (curMap && curMap->waitAfterWin) {
        co_await engine::WaitSeconds(curMap->waitingTime);
        if (load != loadCount) co_return;
    }

    if (curMap) {
        if (engine::GameObject* part = curMap->partHideAfterWin2.Get()) part->SetActive(false);
        if (engine::ShapeRenderer* shape = curMap->animShowAfterWin.Get())
            shape->sortingOrder = curMap->layer;
        if (engine::SpriteRenderer* sprite = curMap->changeLayerAfterWin.Get())
            sprite->sortingOrder = curMap->layer;
    }

    // Stays false outside chapter mode and on a replay that sets no new best; HandOverEnd passes
    // it on to the UI.
    bool reward = false;
    ShowEffect(true);
    if (isChapterMode) {
        // The cast turns a negative curChapter into a huge index, which already fails the size
        // test; the second condition spells the lower bound out.
        if (static_cast<size_t>(curChapter) < pref->curProcChapter.size() && curChapter >= 0) {
            const size_t chapter = static_cast<size_t>(curChapter);
            // curProcChapter counts the current run and procChapter holds the furthest step
            // reached. Going from 2 to 3 with a best of 2 stores and saves 3 and sets the reward;
            // with a best of 5 only the current run moves on and reward stays false.
            const int progress = ++pref->curProcChapter[chapter];
            if (chapter < pref->procChapter.size() && pref->procChapter[chapter] < progress) {
                pref->procChapter[chapter] = progress;
                pref->SaveChapterProcess();
                reward = true;
            }
            if (engine::ui::Slider* bar = uicon ? uicon->chapterPross() : nullptr) {
                // The tween goes on after this block has ended, so its callbacks hold Refs and
                // test them: the bar or the controller may be destroyed within that second.
                engine::Ref<engine::ui::Slider> barRef = bar;
                // Fills the bar over one second to progress fifths, so step 3 ends at 0.6. The
                // cast comes before the division because integer division would give 0 for steps 1
                // to 4. The stars wait for the bar to finish; without a bar they show at once.
                engine::TweenFloat(
                    bar->gameObject(), [barRef] { return barRef ? barRef->Value() : 0.0f; },
                    [barRef](float value) {
                        if (barRef) barRef->SetValue(value);
                    },
                    static_cast<float>(progress) / 5.0f, 1.0f)
                    .OnComplete([self = engine::Ref<MapController>(this), progress] {
                        if (self) self->ShowChapterStars(progress);
                    });
            } else {
                ShowChapterStars(progress);
            }
            // Saved on each counted win, unlike the best progress above, which is saved only when
            // it rises.
            pref->SaveCurrentChapterProcess();
        } else {
            // The sequence carries on after this error, so the UI still gets its win, without a
            // reward.
            engine::log::Error("MapController: chapter {} has no progress entry; the win is not counted",
                               curChapter);
        }
    }

    co_await engine::WaitSeconds(2.5);
    if (load != loadCount) co_return;
    HandOverEnd(true, reward);
}

// The short counterpart of delayWin: one wait of 0.5 s, then the handover. It leaves the chapter
// counts unchanged, which is why trackEvent has to add one for a loss.
engine::Sequence MapController::delayLose() {
    PrefManager* pref = PrefManager::pref.Get();
    if (!curMap || !pref) co_return;
    const int load = loadCount;
    if (pref->gamePlay() == GamePlay::Story) {
        lose = true;
        noLose = ChapterProgress();
    }
    for (const engine::Ref<engine::GameObject>& part : curMap->animLose) {
        if (!part) continue;
        part->SetActive(true);
        if (auto* anim = part->GetComponent<engine::Animator>())
            anim->SetTrigger("Lose");
        else
            engine::log::Error("MapController: {} in animLose has no Animator", part->Path());
    }
    // Picks a random face for each loss. An empty list is handled before the draw, because there
    // would be no valid index to pick; the face then shows with the picture it already has.
    if (engine::GameObject* face = curMap->LoseEmoji.Get()) {
        face->SetActive(true);
        auto* sprite = face->GetComponent<engine::SpriteRenderer>();
        if (!sprite)
            engine::log::Error("MapController: LoseEmoji {} has no SpriteRenderer", face->Path());
        else if (emojis.empty())
            engine::log::Error("MapController: emojis is empty; the lose face keeps its picture");
        else
            sprite->SetSprite(
                emojis[static_cast<size_t>(world().random().Range(0, static_cast<int>(emojis.size())))].path);
    }
    if (uicon) uicon->showEndGame();
    ShowUnmasked(curMap->partShowLose);
    if (Vexlor::Scripts::BannerAds* banner = Vexlor::Scripts::AdsUtilities::Banner())
        banner->ShowBanner(BannerID::BANNER_RESULT);
    else
        engine::log::Info("MapController: no banner format; the result banner is not shown");

    co_await engine::WaitSeconds(0.5);
    if (load != loadCount) co_return;
    if (engine::GameObject* tool = scratching.Get()) tool->SetActive(false);
    HandOverEnd(false, false);
}

void MapController::HandOverEnd(bool win, bool canReward) {
    // The events name the level just played, so they go before the UI
    // advances it.
    trackEvent(win);
    if (uicon) uicon->EndGame(win, canReward);
}

// Outside chapter mode two events go out, one for the level number and one for the map number. In
// chapter mode there is one event, named by the step: with two steps finished, losing the third
// sends 2 + 1 = 3, while winning it has already raised the count to 3.
void MapController::trackEvent(bool win) {
    PrefManager* pref = PrefManager::pref.Get();
    if (!pref) return;
    if (!isChapterMode) {
        FirebaseManager::TrackEvent((win ? "WIN_LEVEL_" : "LOSE_LEVEL_") + D3(pref->CurrentLevel()));
        FirebaseManager::TrackEvent((win ? "WIN_MAP_" : "LOSE_MAP_") + D3(pref->CurrentMap()));
        return;
    }
    // A win has already counted the step; both name the step just played.
    const int step = win ? ChapterProgress() : ChapterProgress() + 1;
    // The first piece is wrapped in std::string because + cannot join two string literals.
    if (pref->isPlaySpecial())
        FirebaseManager::TrackEvent(std::string(win ? "WIN_LEVEL_" : "LOSE_LEVEL_") +
                                    "CHRISTMAS_2024_LEVEL_" + std::to_string(step));
    else
        FirebaseManager::TrackEvent(std::string(win ? "WIN_CHAPTER_" : "LOSE_CHAPTER_") +
                                    std::to_string(curChapter) + "_LEVEL_" + std::to_string(step));
}

void MapController::ShowEffect(bool win) {
    for (const engine::Ref<engine::GameObject>& effect : effectsWin)
        if (effect) effect->SetActive(win);
}
