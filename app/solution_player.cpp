/*
 * Carries one run from waiting for a level, through injecting its recorded strokes, to a win or a
 * failure. EndFrame moves the phase on at most once a call, and the strokes are read from the map
 * only when play can begin. The free functions look at the live UI: TapStoryAnswer serves the
 * StrokePlayer as its answer callback, and the stroke recorder uses the other two as well.
 */
#include "app/solution_player.h"

#include <fmt/format.h>

#include "app/boot.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "level/map.h"
#include "level/recorded_stroke.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "ui/game_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/ui_controller.h"
#include "ui/win_pop.h"

namespace rubout::app {

// An answer other than 1 picks the second button. False means nothing was tapped, so the caller
// can try again on a later frame.
bool TapStoryAnswer(int answer) {
    if (!UIController::uicon || !UIController::uicon->gamePlay) return false;
    GamePopup& hud = *UIController::uicon->gamePlay;
    engine::ui::Button* button = (answer == 1 ? hud.choose1 : hud.choose2).Get();
    if (!button || !button->IsInteractable()) return false;
    button->Tap();
    return true;
}

bool DismissChapterAnnouncement() {
    if (!UIController::uicon || !UIController::uicon->notiChapPop) return false;
    NotiChapPop& popup = *UIController::uicon->notiChapPop;
    if (!popup.gameObject().ActiveInHierarchy()) return false;
    popup.CloseChapter();
    return true;
}

bool WinPopupShowing() {
    if (!UIController::uicon) return false;
    WinPop* popup = UIController::uicon->winPanel.Get();
    return popup && popup->gameObject().ActiveInHierarchy();
}

namespace {

// A subsystem the world does not have counts as not holding the screen.
bool DeviceHasTheScreen(engine::World& world) {
    const auto* ads = world.GetSubsystem<platform::AdNetwork>();
    const auto* consent = world.GetSubsystem<platform::ConsentModule>();
    return (ads && ads->OnScreen()) || (consent && consent->FormShowing());
}

}  // namespace

SolutionPlayer::SolutionPlayer(engine::World& world) : strokes(world, TapStoryAnswer) {}

void SolutionPlayer::Fail(std::string what) {
    // Logged before the move empties `what`. Failed() tests the problem text, so that text must
    // not be empty.
    engine::log::Error("--play-solution: {}", what);
    problem = std::move(what);
    phase = Phase::Over;
    over = true;
}

void SolutionPlayer::EndFrame(engine::World& world) {
    const double now = world.clock().FrameTime();
    switch (phase) {
        case Phase::WaitingForLevel: {
            // A new chapter's announcement holds the level; the solution is
            // for the level, so it is put away as a player would.
            if (DismissChapterAnnouncement())
                engine::log::Info("--play-solution: the chapter announcement is closed to play the level");
            // A full-screen ad or the consent form takes the finger: the
            // solution waits for the screen, as a player would.
            if (!LevelPlaying() || (UIController::uicon && UIController::uicon->pausing) ||
                DeviceHasTheScreen(world)) {
                // The limit is held against the clock itself, not against a stored start time.
                if (now > kStartLimit) Fail(fmt::format("no level started playing within {} s", kStartLimit));
                return;
            }
            // Dereferenced unchecked, relying on LevelPlaying() having held just above.
            const Map& map = *CurrentMap();
            mapNumber = map.no;
            std::vector<FingerStep> steps;
            for (const RecordedStroke* stroke : StrokesFor(map.Pop(), "win"))
                steps.push_back(FingerStepOf(*stroke));
            if (steps.empty()) {
                Fail(fmt::format("map {} has no recorded stroke of outcome \"win\"", map.no));
                return;
            }
            engine::log::Info("--play-solution: playing {} recorded stroke{} on map {}", steps.size(),
                              steps.size() == 1 ? "" : "s", map.no);
            strokes.Play(std::move(steps));
            playStart = now;
            phase = Phase::Playing;
            return;
        }
        case Phase::Playing:
            strokes.Tick();
            // The win is looked for before the limit, so a popup that shows in a late frame still
            // counts. With play begun at 10 s, the first frame past 40 s without it fails.
            if (WinPopupShowing()) {
                engine::log::Info("--play-solution: map {} won after {:.2f} s", mapNumber, now - playStart);
                wonAt = now;
                phase = Phase::Won;
            } else if (now - playStart > kPlayLimit) {
                Fail(fmt::format("map {} was not won within {} s of play", mapNumber, kPlayLimit));
            }
            return;
        case Phase::Won:
            // The tiny slack absorbs rounding in the times: a popup seen at 12 s ends the run at
            // 13 s even if the difference comes out a hair under 1.
            if (now - wonAt + 1e-9 >= kAfterWin) {
                phase = Phase::Over;
                over = true;
            }
            return;
        case Phase::Over:
            return;
    }
}

}  // namespace rubout::app
