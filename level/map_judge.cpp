// Win and lose detection: drawn maps against their patterns, physical maps
// through their sensors and the countdown, story steps through the answer.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/shape_renderer.h"
#include "engine/time/clock.h"
#include "level/box_check.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "level/object_check.h"
#include "level/object_move.h"
#include "level/scratch.h"
#include "ui/ui_controller.h"

namespace {

// A box breaks a pattern value when it must be erased over and was not, or
// must stay untouched and was erased over.
bool Breaks(const BoxCheck& box, int value) {
    return (value == 1 && !box.active) || (value == 2 && box.active);
}

void ReleaseMovables(const Map& level) {
    for (const engine::Ref<engine::GameObject>& object : level.ObjCanMove)
        if (object)
            if (ObjectMove* move = object->GetComponent<ObjectMove>()) move->ActiveCap();
}

}  // namespace

void MapController::CheckDone() {
    if (!curMap) return;
    bool win = false;
    if (curMap->PhysicalMap) {
        if (curMap->CanDrawMultiply && !capEvent.empty()) ReleaseMovables(*curMap);
        bool loseSensorFired = false;
        for (const engine::Ref<ObjectCheck>& sensor : curMap->ObjLose)
            if (sensor && sensor->active) loseSensorFired = true;
        win = !(loseSensorFired && !RulesOf(curMap->no).loseSensorWins);
    } else {
        bool winBroken = false;
        for (const engine::Ref<BoxCheck>& box : boxesMap)
            if (box && Breaks(*box, box->status)) winBroken = true;
        if (!winBroken) {
            win = true;
        } else {
            bool loseBroken = loseEvent.empty();
            for (const engine::Ref<BoxCheck>& box : boxesMap)
                if (box && Breaks(*box, box->status2)) loseBroken = true;
            if (loseBroken) {
                // Neither pattern: the attempt is taken back and play goes on.
                ResetBoxes(true, false);
                return;
            }
        }
    }

    if (!Playing()) return;
    if (scr) scr->ResetErase();
    hinting = false;
    if (RulesOf(curMap->no).hintDrawnShapes) {
        for (const engine::Ref<engine::GameObject>& part : curMap->partHint)
            if (part) part->SetActive(false);
        for (const engine::Ref<engine::GameObject>& part : curMap->partHint)
            if (part)
                if (auto* shape = part->GetComponent<engine::ShapeRenderer>()) shape->SetEnabled(true);
    }
    if (win)
        WinLevel();
    else
        LoseLevel();
}

MapController::Countdown MapController::CountdownStep(int load) {
    // Play stopped (a popup, a menu, an outcome) or another level loaded:
    // this countdown ends without an outcome and does not come back.
    if (!Playing() || load != loadCount) return Countdown::Stopped;
    if (countdown <= 0) return Countdown::RanOut;
    countdown -= static_cast<float>(engine::Clock::kFixedStep);
    return Countdown::Running;
}

engine::Sequence MapController::CheckEndGame() {
    if (drawnOne) co_return;
    drawnOne = true;
    const int load = loadCount;
    countdown = RulesOf(curMap ? curMap->no : -1).countdownSeconds;
    Countdown state;
    while ((state = CountdownStep(load)) == Countdown::Running) co_await engine::WaitPhysicsStep();
    if (state == Countdown::Stopped) co_return;
    if (scr) scr->ResetErase();
    hinting = false;
    // Outlasting the countdown is a win only where the map asks for nothing
    // more: a goal left unreached, or a lose sensor that fired, is a loss.
    bool failed = false;
    if (curMap) {
        failed = SetLoseObjectCheck(curMap->ObjLose, false);
        failed = SetLoseObjectCheck(curMap->ObjWin, true) || failed;
    }
    if (failed)
        LoseLevel();
    else
        WinLevel();
}

engine::Sequence MapController::CheckEndMap() {
    const int load = loadCount;
    countdown = 3;
    Countdown state;
    while ((state = CountdownStep(load)) == Countdown::Running) co_await engine::WaitPhysicsStep();
    if (state == Countdown::Stopped) co_return;
    if (scr) scr->ResetErase();
    hinting = false;
    LoseLevel();
}

void MapController::ChooseFunc(chooseType type) {
    if (!isStarted()) return;
    const char* trigger = type == chooseType::choose1   ? "Choose1"
                          : type == chooseType::choose2 ? "Choose2"
                                                        : "";
    for (const engine::Ref<engine::Animator>& anim : curMap->Anim) {
        if (!anim) continue;
        anim->gameObject().SetActive(true);
        anim->SetTrigger(trigger);
    }
    if (uicon) uicon->HideShowEnd();
    StartSequence(CheckDoneStory(type == curMap->chooseWin));
}

engine::Sequence MapController::CheckDoneStory(bool win) {
    const int load = loadCount;
    co_await engine::WaitUntil([this, load] { return load != loadCount || isEnd(); });
    if (load != loadCount) co_return;  // the step was left before its answer played out
    if (win)
        WinLevel();
    else
        LoseLevel();
}

bool MapController::SetLoseObjectCheck(const std::vector<engine::Ref<ObjectCheck>>& objs, bool win) {
    bool failed = false;
    for (const engine::Ref<ObjectCheck>& sensor : objs) {
        if (!sensor) continue;
        if (win ? !sensor->active : sensor->active) failed = true;
    }
    if (failed) lose = true;
    return failed;
}
