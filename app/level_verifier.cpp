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

struct Entry {
    std::string name;
    int mapNumber = 0;
};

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

    PlayObservation Run(const std::vector<const RecordedStroke*>& strokes) {
        std::vector<FingerStep> steps;
        double limit = 0;
        for (const RecordedStroke* stroke : strokes) {
            steps.push_back(FingerStepOf(*stroke));
            limit += (stroke->answer ? kAnswerWait : std::max(0.0f, stroke->seconds)) +
                     StrokePlayer::kPauseBetween;
        }
        const float settle = strokes.empty() ? 0.0f : std::max(0.0f, strokes.back()->settle);
        first = MapController::map ? MapController::map->curMap.Get() : nullptr;
        since = world.clock().FrameTime();
        scanned = since;

        StrokePlayer player(world, TapStoryAnswer);
        player.Play(std::move(steps));
        const double playEnd = since + limit + 1;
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
            if (seen.ended ? now >= endedAt + kEventGrace : now >= settleEnd) break;
            world.Frame();
            const bool wasEnded = seen.ended;
            Observe();
            if (!wasEnded && seen.ended) endedAt = world.clock().FrameTime();
        }
        seen.masksLeft = MasksLaid();
        return seen;
    }

  private:
    void Observe() {
        if (!UIController::uicon || !UIController::uicon->playing) seen.ended = true;
        MapController* controller = MapController::map.Get();
        if (controller) {
            if (controller->curMap.Get() != first) seen.replaced = true;
            if (controller->activePhysicMap || controller->activeMap || controller->erasedSth)
                seen.physicalChange = true;
        }
        if (MasksLaid() > 0) seen.masksSeen = true;
        ScanEvents();
    }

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
                if (!seen.winEvent) seen.loseFirst = true;
            }
        }
        scanned = world.clock().FrameTime() + 1e-9;
    }

    engine::World& world;
    int mapNumber;
    const Map* first = nullptr;
    double since = 0, scanned = 0;
    PlayObservation seen;
};

struct Tally {
    size_t checks = 0, ok = 0, mismatches = 0, contentProblems = 0;
    std::vector<std::string> levels;
};

void Report(std::ostream& out, Tally& tally, const std::string& name, const std::string& outcome,
            const std::string& got, const std::vector<std::string>& notes = {}) {
    ++tally.checks;
    if (got == outcome) {
        ++tally.ok;
        out << name << ' ' << outcome << ": ok\n";
        return;
    }
    ++tally.mismatches;
    out << name << ' ' << outcome << ": expected " << outcome << ", got " << got << '\n';
    for (const std::string& note : notes) out << "    " << note << '\n';
}

// The lines worth showing when a check fails: the game's own errors.
std::vector<std::string> ErrorsOf(const engine::log::Capture& capture) {
    std::vector<std::string> notes;
    for (const auto& line : capture.Lines())
        if (line.level == engine::log::Level::Error && notes.size() < 5) notes.push_back("log: " + line.text);
    return notes;
}

}  // namespace

std::string ClassifyPlay(const PlayObservation& seen) {
    if (seen.winEvent && !(seen.loseEvent && seen.loseFirst)) return "win";
    if (seen.loseEvent) return "lose";
    if (seen.ended) return "an end without a win or lose event";
    if (seen.replaced) return "restart";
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
    if (auto problems = ValidateContent({.contentRoot = options.contentRoot, .seed = options.seed});
        !problems.empty()) {
        for (const auto& e : problems) err << e.ToString() << '\n';
        err << "verify-levels: the content does not validate; nothing is replayed\n";
        return 2;
    }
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
        engine::log::Capture capture;
        ToolGame catalogue(options.contentRoot, options.seed);
        if (!catalogue.game()) return contentFailure(catalogue.contentErrors);
        if (!catalogue.Ready()) {
            err << "verify-levels: " << catalogue.problem << '\n';
            for (const std::string& note : ErrorsOf(capture)) err << "    " << note << '\n';
            return 1;
        }
        for (const LevelNormal& level : MapController::map->levelList.Level) {
            if (!level.Level) continue;
            if (!options.only.empty() &&
                std::find(options.only.begin(), options.only.end(), level.name) == options.only.end())
                continue;
            entries.push_back({level.name, MapNumberOfName(level.name)});
        }
    }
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
        // The first game of a level also tells which outcomes it recorded.
        std::vector<std::string> outcomes{"win"};
        for (size_t i = 0; i < outcomes.size(); ++i) {
            const std::string outcome = outcomes[i];
            engine::log::Capture capture;
            ToolGame run(options.contentRoot, options.seed);
            if (!run.game()) return contentFailure(run.contentErrors);
            if (!run.Ready()) {
                Report(out, tally, entry.name, outcome, run.problem, ErrorsOf(capture));
                break;
            }
            if (!PickMap(run.world(), entry.mapNumber)) {
                Report(out, tally, entry.name, outcome, "no level playing after it was loaded",
                       ErrorsOf(capture));
                break;
            }
            const engine::GameObject& root = CurrentMap()->Pop();
            if (i == 0) {
                for (const std::string& named : StrokeOutcomesOf(root)) {
                    if (!ParseStrokeOutcome(named)) {
                        ++tally.contentProblems;
                        err << entry.name << ": a RecordedStroke has the outcome \"" << named
                            << "\", not one of win, lose, undone, restart, none\n";
                    } else if (std::find(outcomes.begin(), outcomes.end(), named) == outcomes.end()) {
                        outcomes.push_back(named);
                    }
                }
            }
            std::vector<const RecordedStroke*> strokes = StrokesFor(root, outcome);
            if (strokes.empty()) {
                Report(out, tally, entry.name, outcome, "no recorded stroke");
                continue;
            }
            PlayObservation seen = StrokeCheck(run.world(), entry.mapNumber).Run(strokes);
            Report(out, tally, entry.name, outcome, ClassifyPlay(seen), ErrorsOf(capture));
        }
        tally.levels.push_back(entry.name);
    }

    const double peak = PeakMemoryMb();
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
    if (tally.contentProblems) return 2;
    return tally.mismatches || overMemory ? 1 : 0;
}

}  // namespace rubout::app
