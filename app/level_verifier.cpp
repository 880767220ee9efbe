/*
 * Replays the strokes recorded in each level and compares what happened with what was written
 * down. VerifyLevels validates the content, reads the level list from one game, then starts a new
 * ToolGame for each stroke group, so that no group sees what another left behind. StrokeCheck
 * plays the strokes and fills a PlayObservation, ClassifyPlay turns that into a word or phrase,
 * and Report compares it with the expected outcome and counts it in the Tally. The map and UI
 * controllers are reached through globals, so they are read only while a ToolGame is alive.
 */
#include "app/level_verifier.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "app/boot.h"
#include "app/content_validator.h"
#include "app/game.h"
#include "app/solution_player.h"
#include "app/stroke_player.h"
#include "app/tool_game.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "level/d3.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/object_check.h"
#include "level/recorded_stroke.h"
#include "level/scratch.h"
#include "platform/services.h"
#include "progress/pref_manager.h"
#include "ui/ui_controller.h"

namespace rubout::app {
namespace {

// The end-of-level sequence runs a few seconds before it reports the outcome.
constexpr double kEventGrace = 12;
// How long a story answer may wait for its button.
constexpr double kAnswerWait = 15;

// A level to replay. A mapNumber of 0 marks a name that does not follow the pattern; such a level
// is counted as a content problem and not replayed.
struct Entry {
    std::string name;
    int mapNumber = 0;
};

// Counts only masks active in the hierarchy, since usingMask can also hold empty or inactive
// entries. Without a scratch object the count is 0.
size_t MasksLaid() {
    if (!scratch::scr) return 0;
    size_t count = 0;
    for (const auto& mask : scratch::scr->usingMask)
        if (mask && mask->ActiveInHierarchy()) ++count;
    return count;
}

// Plays one outcome's strokes on a map already loaded, and watches.
class StrokeCheck {
  public:
    StrokeCheck(engine::World& world, int mapNumber) : world(world), mapNumber(mapNumber) {}

    // Works in two phases: frames while the strokes are played, then frames while the level
    // settles or reports its outcome. The findings in seen are not reset, so each StrokeCheck
    // serves for one Run.
    PlayObservation Run(const std::vector<const RecordedStroke*>& strokes) {
        std::vector<FingerStep> steps;
        double limit = 0;
        for (const RecordedStroke* stroke : strokes) {
            steps.push_back(FingerStepOf(*stroke));
            // Adds up the longest the strokes may take. A 2 s stroke followed by an answer gives 2
            // + 15 s plus two pauses, and playEnd adds one more second. Negative durations count
            // as 0.
            limit += (stroke->answer ? kAnswerWait : std::max(0.0f, stroke->seconds)) +
                     StrokePlayer::kPauseBetween;
        }
        // Only the last stroke's settle time counts. It is read before the first frame, because a
        // restart during play can replace the map that the strokes were read from.
        const float settle = strokes.empty() ? 0.0f : std::max(0.0f, strokes.back()->settle);
        // Remembers the map the strokes start on, so that Observe can notice a reload and
        // GoalFired keeps reading this map's sensors.
        first = MapController::map ? MapController::map->curMap : engine::Ref<Map>{};
        if (const Map* map = first.Get())
            seen.goalSensors =
                std::any_of(map->ObjWin.begin(), map->ObjWin.end(),
                            [](const engine::Ref<ObjectCheck>& sensor) { return bool(sensor); });
        since = world.clock().FrameTime();
        scanned = since;

        StrokePlayer player(world, TapStoryAnswer);
        player.Play(std::move(steps));
        const double playEnd = since + limit + 1;
        // Stops early once the level has ended. The time limit covers a player that never gets
        // done, for example one waiting for an answer button that does not appear.
        while (!player.Done() && !seen.ended && world.clock().FrameTime() < playEnd) {
            world.Frame();
            player.Tick();
            Observe();
        }
        const double settleEnd = world.clock().FrameTime() + settle;
        double endedAt = seen.ended ? world.clock().FrameTime() : 0;
        for (;;) {
            if (seen.winEvent || seen.loseEvent) break;
            const double now = world.clock().FrameTime();
            // Before the end the settle time is the limit; after it the level gets kEventGrace to
            // send its event. A level that ends at 8 s is watched until 20 s, even if settling
            // would have been over at 9 s.
            if (seen.ended ? now >= endedAt + kEventGrace : now >= settleEnd) break;
            world.Frame();
            const bool wasEnded = seen.ended;
            Observe();
            if (!wasEnded && seen.ended) endedAt = world.clock().FrameTime();
        }
        // Counted only after the wait, so that masks which are taken back while the level settles
        // do not count as left.
        seen.masksLeft = MasksLaid();
        return seen;
    }

  private:
    // Called after each frame. The flags it sets are never cleared, so something that shows for a
    // single frame is still known at the end.
    void Observe() {
        // The sensor and the end fall in the same frame on a real win, so
        // the sensor is read before this frame's end is noted.
        if (!seen.ended && GoalFired()) seen.goalReached = true;
        // A missing UI controller counts as an end too, so the wait for an event begins instead of
        // the full settle time.
        if (!UIController::uicon || !UIController::uicon->playing) seen.ended = true;
        MapController* controller = MapController::map.Get();
        if (controller) {
            if (controller->curMap.Get() != first.Get()) seen.replaced = true;
            if (controller->activePhysicMap || controller->activeMap || controller->erasedSth)
                seen.physicalChange = true;
        }
        if (MasksLaid() > 0) seen.masksSeen = true;
        ScanEvents();
    }

    bool GoalFired() const {
        const Map* map = first.Get();
        if (!map) return false;
        return std::any_of(map->ObjWin.begin(), map->ObjWin.end(),
                           [](const engine::Ref<ObjectCheck>& sensor) { return sensor && sensor->active; });
    }

    // Walks back from the newest event to the last look, then forward again, so that the order of
    // a win and a lose is kept. This relies on the events being stored in time order.
    void ScanEvents() {
        auto* services = world.GetSubsystem<platform::Services>();
        if (!services) return;
        const auto& events = services->analytics().Events();
        const std::string win = "WIN_MAP_" + D3(mapNumber), lose = "LOSE_MAP_" + D3(mapNumber);
        // Only the events since the last look, oldest first.
        auto from = events.end();
        while (from != events.begin() && std::prev(from)->time >= scanned) --from;
        for (auto it = from; it != events.end(); ++it) {
            if (it->time < since) continue;
            if (it->name == win && !seen.winEvent) seen.winEvent = true;
            if (it->name == lose && !seen.loseEvent) {
                seen.loseEvent = true;
                // Set only if no win was seen before this lose; ClassifyPlay needs it when both
                // events arrive.
                if (!seen.winEvent) seen.loseFirst = true;
            }
        }
        // Moves the mark just past the current frame time, so events stamped with it are not read
        // again. The next frame is much further away than 1e-9 s, so its events are not skipped.
        scanned = world.clock().FrameTime() + 1e-9;
    }

    engine::World& world;
    int mapNumber;
    engine::Ref<Map> first;
    double since = 0, scanned = 0;
    PlayObservation seen;
};

// Totals for the whole run. Wherever checks goes up, either ok or mismatches goes up with it, so
// the two add up to checks.
struct Tally {
    size_t checks = 0, ok = 0, mismatches = 0, contentProblems = 0;
    std::vector<std::string> levels;
};

// The line's label: the outcome for ordinary strokes, "dab undone" for a probe.
std::string LabelOf(const StrokeGroup& group) {
    return group.check.empty() ? group.outcome : group.check + ' ' + group.outcome;
}

// The comparison is of exact text, so any descriptive phrase from ClassifyPlay or a start-up
// problem is a mismatch. A matching probe also shows its outcome, as in "Level 0003 dab: ok
// (undone)". The notes are printed only on a mismatch.
bool Report(std::ostream& out, Tally& tally, const std::string& name, const StrokeGroup& group,
            const std::string& got, const std::vector<std::string>& notes = {}) {
    ++tally.checks;
    const std::string label = group.check.empty() ? group.outcome : group.check;
    if (got == group.outcome) {
        ++tally.ok;
        out << name << ' ' << label << ": ok";
        if (!group.check.empty()) out << " (" << group.outcome << ')';
        out << '\n';
        return true;
    }
    ++tally.mismatches;
    out << name << ' ' << label << ": expected " << group.outcome << ", got " << got << '\n';
    for (const std::string& note : notes) out << "    " << note << '\n';
    return false;
}

// What a level must prove, read off the map once it is loaded.
struct MapKind {
    bool story = false;
    bool drawn = false;
    bool goalSensors = false;
    bool losable = false;
    bool keepsSomething = false;  // a drawn map that must keep part of the picture
};

// Sorts the map into story, drawn or physical and works out whether it can be lost. The physical
// rule runs last, so it decides for a story map that is also physical.
MapKind KindOf(const Map& map, const MapController& controller) {
    // A sensor list can hold empty references, so its size alone does not show that a sensor is
    // there.
    auto present = [](const std::vector<engine::Ref<ObjectCheck>>& sensors) {
        return std::any_of(sensors.begin(), sensors.end(), [](const auto& s) { return bool(s); });
    };
    MapKind kind;
    kind.story = map.gamePlay == GamePlay::Story;
    kind.drawn = !kind.story && !map.PhysicalMap;
    kind.goalSensors = map.PhysicalMap && present(map.ObjWin);
    const bool losePattern = !controller.loseEvent.empty();
    const bool keepCells = map.dataMapWin.find('2') != std::string::npos;
    kind.keepsSomething = kind.drawn && (losePattern || keepCells);
    if (kind.story) kind.losable = true;
    if (kind.drawn) kind.losable = losePattern;
    if (map.PhysicalMap) kind.losable = kind.goalSensors || present(map.ObjLose);
    return kind;
}

// The groups a level of this kind must carry, beyond what it recorded.
std::vector<StrokeGroup> RequiredOf(const MapKind& kind) {
    std::vector<StrokeGroup> required{{"", "win"}};
    if (kind.losable) required.push_back({"", "lose"});
    if (kind.drawn) {
        required.push_back({kCheckDab, ""});
        required.push_back({kCheckScribble, ""});
    }
    return required;
}

// Content problems of the recorded groups; empty when they are sound.
std::vector<std::string> GroupProblems(const StrokeGroup& group, const MapKind& kind) {
    std::vector<std::string> problems;
    if (!ParseStrokeOutcome(group.outcome))
        problems.push_back("a RecordedStroke has the outcome \"" + group.outcome +
                           "\", not one of win, lose, undone, restart, none");
    if (!group.check.empty() && !IsStrokeCheck(group.check))
        problems.push_back("a RecordedStroke has the check \"" + group.check +
                           "\", not one of dab, scribble, second");
    if (group.check == kCheckDab && group.outcome == "win")
        problems.push_back("a dab is recorded as winning: a drawn map must need a real rub");
    if (group.check == kCheckSecond && group.outcome != "win")
        problems.push_back("a second path is recorded as \"" + group.outcome +
                           "\": it must be another way to win");
    // A scribble may win a map that has nothing to keep, so the kind of map decides whether this
    // is a problem.
    if (group.check == kCheckScribble && group.outcome == "win" && kind.keepsSomething)
        problems.push_back("a scribble is recorded as winning a map that must keep part of its picture");
    return problems;
}

// The lines worth showing when a check fails: the game's own errors.
std::vector<std::string> ErrorsOf(const engine::log::Capture& capture) {
    std::vector<std::string> notes;
    for (const auto& line : capture.Lines())
        if (line.level == engine::log::Level::Error && notes.size() < 5) notes.push_back("log: " + line.text);
    return notes;
}

}  // namespace

// The tests run from the strongest sign to the weakest, and the first that holds names the result.
// With both events the earlier one counts: a win followed by a lose is a "win", the reverse is a
// "lose".
std::string ClassifyPlay(const PlayObservation& seen) {
    if (seen.winEvent && !(seen.loseEvent && seen.loseFirst)) {
        // This phrase equals no valid outcome, so Report counts such a win as a mismatch.
        if (seen.goalSensors && !seen.goalReached) return "a win with the goal unreached";
        return "win";
    }
    if (seen.loseEvent) return "lose";
    if (seen.ended) return "an end without a win or lose event";
    if (seen.replaced) return "restart";
    // Tested before masksSeen, because "undone" is only true once all the masks are gone again.
    if (seen.masksLeft > 0)
        return fmt::format("no outcome with {} mask{} still laid", seen.masksLeft,
                           seen.masksLeft == 1 ? "" : "s");
    if (seen.masksSeen) return "undone";
    if (seen.physicalChange) return "no outcome after the physical map changed";
    return "none";
}

double PeakMemoryMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

int VerifyLevels(const VerifyOptions& options, std::ostream& out, std::ostream& err) {
    // Content that does not validate is not replayed: a stroke of 1e9 s would never end.
    if (auto problems =
            ValidateContent({.contentRoot = options.contentRoot, .seed = options.seed, .textFit = false});
        !problems.empty()) {
        for (const auto& e : problems) err << e.ToString() << '\n';
        err << "verify-levels: the content does not validate; nothing is replayed\n";
        return 2;
    }
    // The replayed games' errors are gathered by a Capture and shown only for failed checks. The
    // guard below turns stderr logging on again at every return.
    engine::log::SetStderrEnabled(false);
    struct RestoreStderr {
        ~RestoreStderr() { engine::log::SetStderrEnabled(true); }
    } restore;

    auto contentFailure = [&](const std::vector<engine::ContentError>& errors) {
        for (const auto& e : errors) err << e.ToString() << '\n';
        err << "verify-levels: content problems stop the run\n";
        return 2;
    };

    // The level list as the game scene reads it.
    std::vector<Entry> entries;
    {
        // The block ends the catalogue game before the first replay starts, since each game sets
        // up the same globals. The capture is declared first so that it also holds the errors of
        // the start itself.
        engine::log::Capture capture;
        ToolGame catalogue(options.contentRoot, options.seed);
        if (!catalogue.game()) return contentFailure(catalogue.contentErrors);
        if (!catalogue.Ready()) {
            err << "verify-levels: " << catalogue.problem << '\n';
            for (const std::string& note : ErrorsOf(capture)) err << "    " << note << '\n';
            return 1;
        }
        for (const LevelNormal& level : MapController::map->levelList.Level) {
            // A level without a template has no map to load and is passed over silently, unless it
            // was asked for by name; the check after this block then reports it.
            if (!level.Level) continue;
            if (!options.only.empty() &&
                std::find(options.only.begin(), options.only.end(), level.name) == options.only.end())
                continue;
            entries.push_back({level.name, MapNumberOfName(level.name)});
        }
    }
    // Without this a mistyped name would leave nothing to check, and the run would end as a
    // success.
    for (const std::string& name : options.only)
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; })) {
            err << "verify-levels: the level list has no level \"" << name << "\" with a template\n";
            return 2;
        }

    Tally tally;
    for (const Entry& entry : entries) {
        if (entry.mapNumber == 0) {
            ++tally.contentProblems;
            err << "level_list.json: \"" << entry.name
                << "\" does not follow the pattern \"Level \" + 4 digits\n";
            continue;
        }
        // The first game of a level also tells what it recorded and what
        // kind of map it is.
        std::vector<StrokeGroup> groups{{"", "win"}};
        MapKind kind;
        std::vector<std::string> proved, missing;
        size_t failed = 0;
        // The first pass appends the recorded groups to this vector, so the loop goes by index and
        // reads the size anew each time.
        for (size_t i = 0; i < groups.size(); ++i) {
            // A copy, because the push_back below can move the vector's storage and would leave a
            // reference dangling.
            const StrokeGroup group = groups[i];
            engine::log::Capture capture;
            ToolGame run(options.contentRoot, options.seed);
            if (!run.game()) return contentFailure(run.contentErrors);
            if (!run.Ready()) {
                Report(out, tally, entry.name, group, run.problem, ErrorsOf(capture));
                ++failed;
                // Leaves the level after one failure, since its other groups would need the same
                // start to work.
                break;
            }
            if (!PickMap(run.world(), entry.mapNumber)) {
                Report(out, tally, entry.name, group, "no level playing after it was loaded",
                       ErrorsOf(capture));
                ++failed;
                break;
            }
            const engine::GameObject& root = CurrentMap()->Pop();
            if (i == 0) {
                kind = KindOf(*CurrentMap(), *MapController::map);
                bool sound = true;
                for (StrokeGroup& named : StrokeGroupsOf(root)) {
                    std::vector<std::string> problems = GroupProblems(named, kind);
                    for (const std::string& problem : problems) err << entry.name << ": " << problem << '\n';
                    tally.contentProblems += problems.size();
                    if (!problems.empty()) sound = false;
                    // Duplicates are dropped. This includes the ordinary win, which the list
                    // already starts with.
                    if (problems.empty() && std::find(groups.begin(), groups.end(), named) == groups.end())
                        groups.push_back(std::move(named));
                }
                if (!sound) break;
                // What this kind of map must carry and did not record.
                for (const StrokeGroup& need : RequiredOf(kind)) {
                    const bool has = std::any_of(groups.begin(), groups.end(), [&](const StrokeGroup& g) {
                        return g.check == need.check && (need.outcome.empty() || g.outcome == need.outcome);
                    });
                    // The win is left out because it is always in groups; if it was not recorded,
                    // its own pass reports that there is no stroke.
                    if (!has && !(need.check.empty() && need.outcome == "win"))
                        missing.push_back(need.check.empty() ? need.outcome : need.check);
                }
            }
            std::vector<const RecordedStroke*> strokes = StrokesFor(root, group.outcome, group.check);
            if (strokes.empty()) {
                Report(out, tally, entry.name, group, "no recorded stroke");
                ++failed;
                // Goes on with the next group, so the other recorded outcomes are still played.
                continue;
            }
            PlayObservation seen = StrokeCheck(run.world(), entry.mapNumber).Run(strokes);
            if (!Report(out, tally, entry.name, group, ClassifyPlay(seen), ErrorsOf(capture))) {
                ++failed;
                continue;
            }
            std::string what = LabelOf(group);
            // With a goal sensor ClassifyPlay says "win" only when the sensor fired, so this needs
            // no second look at goalReached.
            if (group.check.empty() && group.outcome == "win" && seen.goalSensors)
                what += " through the goal";
            proved.push_back(std::move(what));
        }
        // These groups may have no outcome to compare, so they do not go through Report, and the
        // counts are kept here by hand.
        for (const std::string& label : missing) {
            ++tally.checks;
            ++tally.mismatches;
            ++failed;
            out << entry.name << ' ' << label << ": expected a recorded stroke, got none\n";
        }
        std::string summary;
        for (const std::string& p : proved) summary += (summary.empty() ? "" : ", ") + p;
        out << entry.name << ": " << (failed ? "not proved" : "proved") << ' '
            << (summary.empty() ? std::string("nothing") : summary);
        if (failed) out << fmt::format(" ({} check{} failed)", failed, failed == 1 ? "" : "s");
        out << '\n';
        tally.levels.push_back(entry.name);
    }

    const double peak = PeakMemoryMb();
    // The limit itself still passes. The exact value is compared, not the rounded one that is
    // printed: 512.4 MB is over a limit of 512 although both print as 512.
    const bool overMemory = options.maxMemoryMb && peak > static_cast<double>(*options.maxMemoryMb);
    out << fmt::format("verify-levels: {} level{}, {} check{}: {} ok, {} mismatch{}; peak memory {:.0f} MB",
                       tally.levels.size(), tally.levels.size() == 1 ? "" : "s", tally.checks,
                       tally.checks == 1 ? "" : "s", tally.ok, tally.mismatches,
                       tally.mismatches == 1 ? "" : "es", peak);
    if (options.maxMemoryMb) out << fmt::format(" (limit {} MB)", *options.maxMemoryMb);
    out << '\n';
    if (overMemory)
        err << fmt::format("verify-levels: peak memory {:.0f} MB is over the limit of {} MB\n", peak,
                           *options.maxMemoryMb);
    // Content problems outrank mismatches and the memory limit, so a run with both returns 2.
    if (tally.contentProblems) return 2;
    return tally.mismatches || overMemory ? 1 : 0;
}

}  // namespace rubout::app
