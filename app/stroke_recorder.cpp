/*
 * Turns drawing in the running game into recorded strokes in a map's content file. EndFrame has
 * the wanted map loaded, gathers pointer positions into a take and calls Finish when the take
 * ends. Finish has Replay try the take on a temporary copy of the content in a child
 * `verify-levels` run, and goes on to write the real file only if the answer matches the outcome
 * to be stored. Saved or refused, the take is cleared and the map loads again after a wait.
 * `picked` says the load was asked for; `waitingSince` is negative unless an outcome is playing
 * out.
 */
#include "app/stroke_recorder.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "app/boot.h"
#include "app/scratch_folder.h"
#include "app/solution_player.h"
#include "app/tool_game.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "level/level_list.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/recorded_stroke.h"
#include "progress/pref_manager.h"
#include "sdk/services/toast.h"
#include "ui/ui_controller.h"
#include "ui/win_pop.h"

extern char** environ;

namespace rubout::app {
namespace {

namespace fs = std::filesystem;

// The first row doubles as the fallback for an unknown kind name. An empty outcome means the map's
// own answer is stored; an empty check means the replay's line is looked up by outcome instead.
constexpr std::array<RecordKind, 5> kKinds{{
    {"win", 'w', "", "win", "Solution Win"},
    {"lose", 'l', "", "lose", "Solution Lose"},
    {"scribble", 's', "scribble", "", "Check Scribble"},
    {"second", '2', "second", "win", "Check Second"},
    {"dab", 'd', "dab", "", "Check Dab"},
}};

// What a probe is first written down as, before its replay says.
constexpr const char* kProbeGuess = "undone";
// A level that ended shows its outcome this long at most before the map starts again.
constexpr double kOutcomeWait = 4;
constexpr float kToastSeconds = 3;

// A file that cannot be opened reads as an empty string, which the JSON parser then rejects and in
// which AnswerIn finds no line.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `program args` with RUBOUT_CONTENT set, its output into two files;
// the exit code, or -1 when it could not run.
int RunWithContent(const fs::path& program, const std::vector<std::string>& args, const fs::path& content,
                   const fs::path& out, const fs::path& err) {
    std::vector<std::string> env;
    // An inherited RUBOUT_CONTENT is dropped first, so the child sees one value, the one given
    // here.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("RUBOUT_CONTENT=")) env.emplace_back(*e);
    env.push_back("RUBOUT_CONTENT=" + content.string());
    std::vector<char*> envp, argv;
    // Pointers are taken only once env is complete: a later push_back could move the strings and
    // leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = program.string();
    std::vector<std::string> words = args;
    argv.push_back(self.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again. A child that was itself
    // killed by a signal has no exit code and gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The verify-levels line for one group: "ok" answers `expected`, "expected
// X, got Y" answers Y; empty when there is no such line.
std::string AnswerIn(const std::string& output, const std::string& line, const std::string& expected) {
    std::istringstream lines(output);
    for (std::string l; std::getline(lines, l);) {
        if (!l.starts_with(line)) continue;
        const std::string rest = l.substr(line.size());
        if (rest.starts_with("ok")) return expected;
        const size_t got = rest.find(", got ");
        // The 6 is the length of ", got ", so "expected win, got lose" yields "lose".
        if (got != std::string::npos) return rest.substr(got + 6);
    }
    return {};
}

fs::path MapFile(const fs::path& contentRoot, int mapNumber) {
    return contentRoot / "levels" / (LevelTemplateName(mapNumber) + ".json");
}

}  // namespace

const RecordKind* FindRecordKind(const std::string& name) {
    for (const RecordKind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

const RecordKind* RecordKindOfKey(char key) {
    for (const RecordKind& k : kKinds)
        if (key == k.key) return &k;
    return nullptr;
}

StrokeRecorder::StrokeRecorder(RecorderSettings s) : settings(std::move(s)) {
    kind = FindRecordKind(settings.kind);
    // From here on `kind` is not null, which OnKey keeps up and Finish and Replay rely on.
    if (!kind) kind = &kKinds[0];
}

void StrokeRecorder::OnKey(char key) {
    if (key == 'r') {
        // Only noted here; EndFrame acts on it or drops it.
        endRequested = true;
        return;
    }
    if (const RecordKind* k = RecordKindOfKey(key)) {
        // Finish reads the kind when the take ends, so a change in mid-take also covers the
        // strokes already drawn.
        kind = k;
        std::cout << "record: the next take is saved as " << kind->name << std::endl;
        if (Vexlor::Scripts::Toast* toast = Vexlor::Scripts::Toast::instance.Get())
            toast->ShowToastUI(fmt::format("Recording: {}", kind->name), kToastSeconds);
    }
}

void StrokeRecorder::Tell(engine::World&, const std::string& line) {
    std::cout << "record: " << line << std::endl;
    engine::log::Info("record: {}", line);
    if (Vexlor::Scripts::Toast* toast = Vexlor::Scripts::Toast::instance.Get())
        toast->ShowToastUI(line, kToastSeconds);
}

void StrokeRecorder::EndFrame(engine::World& world) {
    const double now = world.clock().FrameTime();
    if (!picked) {
        // The first time, once the game has its level up; after a take at
        // once, over whatever popup the outcome left.
        if (!everPicked && !LevelPlaying()) return;
        if (!MapController::map) return;
        everPicked = true;
        DismissChapterAnnouncement();
        // The map itself, whatever level the fresh folder started at.
        const int number = settings.mapNumber;
        // The lambda copies the number and checks the objects again when it runs, so it leans on
        // nothing of the recorder.
        world.Post([number] {
            if (!PrefManager::pref || !MapController::map) return;
            if (UIController::uicon && UIController::uicon->winPanel)
                UIController::uicon->winPanel->Show(false);
            PrefManager::pref->SetCurrentLevel(number);
            PrefManager::pref->SetCurrentMap(number);
            MapController::map->isShowNoti = true;
            MapController::map->LoadMap(false, 0, false, false, true);
        });
        picked = true;
        take.clear();
        drawing = false;
        waitingSince = -1;
        return;
    }
    if (waitingSince >= 0) {
        // The take is saved; the level plays its outcome out, then starts again.
        const MapController* controller = MapController::map.Get();
        // Any of three things ends the wait: the level is in play with drawnOne clear, the win
        // popup is up, or time has run out. A take finished at 10 s starts over past 14 s at the
        // latest.
        const bool settled = (LevelPlaying() && controller && !controller->drawnOne) || WinPopupShowing() ||
                             now - waitingSince > kOutcomeWait;
        if (settled) picked = false;
        return;
    }

    auto* input = world.GetSubsystem<engine::Input>();
    const Map* map = CurrentMap();
    if (!input || !map) return;
    const engine::Vec2 screen = input->ScreenSize();
    // Points are kept in reference-screen units, so a take does not depend on the window size: a
    // quarter of the way across the window becomes a quarter of the reference width.
    const engine::Vec2 at{input->PointerPosition().x * engine::Input::kReferenceSize.x / screen.x,
                          input->PointerPosition().y * engine::Input::kReferenceSize.y / screen.y};
    // Needs a stroke already in `take`. Points beyond kMaxPoints are dropped, as are those nearer
    // than kMinStep to the last one kept.
    auto keep = [&](engine::Vec2 p) {
        std::vector<engine::Vec2>& points = take.back().points;
        if (points.size() >= kMaxPoints) return;
        const engine::Vec2 d = p - points.back();
        if (std::sqrt(d.x * d.x + d.y * d.y) >= kMinStep) points.push_back(p);
    };
    // Only the start asks for a level in play; a stroke under way goes on to its release.
    if (input->PointerDown() && !drawing && LevelPlaying()) {
        drawing = true;
        strokeStart = now;
        take.push_back({.points = {at}, .seconds = 0, .order = static_cast<int>(take.size())});
    } else if (drawing && input->PointerHeld()) {
        keep(at);
    }
    // Not an else: a press and release within one frame still makes a stroke, with its point
    // doubled and 0.1 s as its time.
    if (drawing && input->PointerUp()) {
        drawing = false;
        StrokeRecord& stroke = take.back();
        keep(at);
        if (stroke.points.size() == 1) stroke.points.push_back(at);
        stroke.seconds = static_cast<float>(std::max(0.1, now - strokeStart));
        // A map judged at each release is one stroke a take.
        if (!map->PhysicalMap || !map->CanDrawMultiply) endRequested = true;
    }
    if (!drawing && !take.empty() && (endRequested || !LevelPlaying())) Finish(world);
    // A request ends here, so one made in mid-stroke or before the first stroke does not carry
    // over to a later frame.
    endRequested = false;
}

// Returns the outcome the replayed map gave, or an empty string with `problem` set. `problem` is
// left alone when there is an answer, and Finish counts on that.
std::string StrokeRecorder::Replay(const std::string& outcome, std::string& problem) {
    const fs::path source = MapFile(settings.contentRoot, settings.mapNumber);
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(ReadAll(source));
    } catch (const nlohmann::json::exception& e) {
        problem = fmt::format("{}: cannot be read: {}", source.string(), e.what());
        return {};
    }
    if (auto bad = ReplaceStrokes(document, kind->check, outcome, take, kind->child)) {
        problem = source.string() + ": " + *bad;
        return {};
    }
    ScratchFolder folder;
    std::error_code ec;
    const fs::path copy = folder.Path() / "content";
    // This copy() returns nothing; the comma makes `ec` the tested value.
    if (folder.Path().empty() ||
        (fs::copy(settings.contentRoot, copy, fs::copy_options::recursive, ec), ec)) {
        problem = "no copy of the content could be made to replay on";
        return {};
    }
    if (auto bad = WriteFileAtomically(MapFile(copy, settings.mapNumber), MapFileText(document))) {
        problem = *bad;
        return {};
    }
    const std::string name = LevelTemplateName(settings.mapNumber);
    const int code = RunWithContent(settings.program, {"verify-levels", "--only", name}, copy,
                                    folder.Path() / "out.txt", folder.Path() / "err.txt");
    // A kind with a check is looked up under that name: "second" is searched for as "second",
    // though its outcome is "win".
    const std::string label = std::string(*kind->check ? kind->check : kind->outcome);
    std::string answer = AnswerIn(ReadAll(folder.Path() / "out.txt"), name + " " + label + ": ", outcome);
    if (answer.empty()) {
        std::string err = ReadAll(folder.Path() / "err.txt");
        // The replayed map's own problems, or why there was no replay.
        std::string first;
        std::istringstream lines(err);
        // Lines are joined until 400 characters are reached; the last one is kept whole, so the
        // text can run longer.
        for (std::string l; std::getline(lines, l) && first.size() < 400;)
            if (!l.empty()) first += (first.empty() ? "" : "; ") + l;
        problem = code < 0        ? "the replay could not be started"
                  : first.empty() ? "the replay said nothing"
                                  : first;
    }
    return answer;
}

void StrokeRecorder::Finish(engine::World& world) {
    const std::string name = LevelTemplateName(settings.mapNumber);
    std::string problem;
    std::string outcome = *kind->outcome ? kind->outcome : kProbeGuess;
    std::string answer = Replay(outcome, problem);
    // A probe keeps what the map answered: once more, written down as that.
    if (!*kind->outcome && !answer.empty() && answer != outcome && ParseStrokeOutcome(answer)) {
        // Say the guess "undone" is answered "lose" and ParseStrokeOutcome accepts it: the take is
        // replayed as "lose" and must give "lose" again to be saved. A kind with a fixed outcome
        // gets no second replay.
        outcome = answer;
        answer = Replay(outcome, problem);
    }
    // Set before the verdict is acted on, so a refused take waits and reloads the map as well.
    waitingSince = world.clock().FrameTime();
    if (answer != outcome) {
        ++refused;
        Tell(world, fmt::format("{} {}: not saved: {}", name, kind->name,
                                answer.empty() ? problem : "the replay gave " + answer));
        take.clear();
        return;
    }
    // The replay worked on a copy, so the original is parsed afresh and given the same strokes
    // under the outcome just confirmed.
    const fs::path file = MapFile(settings.contentRoot, settings.mapNumber);
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(ReadAll(file));
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
    }
    // Each step runs only while `problem` is empty, so a failed parse or replacement leaves the
    // file unwritten.
    if (problem.empty())
        if (auto bad = ReplaceStrokes(document, kind->check, outcome, take, kind->child)) problem = *bad;
    if (problem.empty())
        if (auto bad = WriteFileAtomically(file, MapFileText(document))) problem = *bad;
    if (!problem.empty()) {
        ++refused;
        Tell(world, fmt::format("{} {}: not saved: {}", name, kind->name, problem));
    } else {
        ++saved;
        Tell(world, fmt::format("{} {}: saved {} stroke{} as \"{}\", replayed: {}", name, kind->name,
                                take.size(), take.size() == 1 ? "" : "s", kind->child, outcome));
    }
    take.clear();
}

}  // namespace rubout::app
