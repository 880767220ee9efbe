#include "app/run.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app/ads_test_switch.h"
#include "app/content_validator.h"
#include "app/data_dir.h"
#include "app/exit_codes.h"
#include "app/game.h"
#include "app/grid_overlay.h"
#include "app/headless_runner.h"
#include "app/level_start.h"
#include "app/level_verifier.h"
#include "app/options.h"
#include "app/scratch_folder.h"
#include "app/scripted_tap.h"
#include "app/solution_player.h"
#include "app/stop_signals.h"
#include "app/stroke_recorder.h"
#include "app/tool_game.h"
#include "app/window_mode.h"
#include "engine/content/content_root.h"
#include "engine/input/script.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/selectable.h"
#include "engine/window/event_pump.h"
#include "level/level_list.h"
#include "platform/services.h"

namespace rubout::app {
namespace {

// Broken content stops the game at start: every problem goes to stderr at
// once, so an author can fix them all before the next try.
int ReportContentErrors(const std::vector<engine::ContentError>& errors) {
    for (const auto& e : errors) std::cerr << e.ToString() << '\n';
    std::cerr.flush();
    engine::log::Error("{} content problem{} found; the game cannot start", errors.size(),
                       errors.size() == 1 ? "" : "s");
    return kExitContent;
}

bool WantsScreenshots(const Options& options, const std::optional<engine::Script>& script) {
    if (options.screenshot) return true;
    if (!script) return false;
    return std::any_of(script->steps.begin(), script->steps.end(), [](const engine::ScriptStep& step) {
        return std::holds_alternative<engine::ScreenshotStep>(step.action);
    });
}

// A screenshot asked for but impossible is a failed run: a tool relying on
// the picture must not read an old file as this run's.
bool SaveScreenshot(Game& game, const std::filesystem::path& file) {
    if (!game.renderer()) {
        engine::log::Error("screenshot {} not written: drawing is off ({})", file.string(),
                           game.rendererError());
        return false;
    }
    return game.renderer()->SaveScreenshot(file);
}

int RunHeadless(Game& game, const Options& options, std::optional<engine::Script> script, StopSignals& stop,
                SolutionPlayer* solution) {
    HeadlessRunner runner(game.world());
    bool screenshotsOk = true;
    runner.SetScreenshotHook(
        [&](const std::filesystem::path& file) { screenshotsOk &= SaveScreenshot(game, file); });
    // A scripted tap presses the button (or toggle, slider...) on that object,
    // as a finger would; an object with nothing to tap fails the step.
    runner.SetMessageHook([&game](const engine::MessageStep& m) {
        auto* services = game.world().GetSubsystem<platform::Services>();
        if (!services) return false;
        platform::CloudMessage message{.from = m.from, .messageId = {}, .data = {}};
        for (const auto& [key, value] : m.data) message.data[key] = value;
        services->messaging().InjectMessage(std::move(message));
        return true;
    });
    runner.SetNotificationHook([&game](const engine::NotificationStep& n) {
        auto* services = game.world().GetSubsystem<platform::Services>();
        return services && services->notifications().TapScheduled(n.which);
    });
    // From the step on the device has (or has not) a network, whatever the
    // machine says.
    runner.SetNetworkHook([&game](bool reachable) {
        engine::log::Info("network reachable: {}", reachable ? "yes" : "no");
        if (auto* services = game.world().GetSubsystem<platform::Services>())
            services->reachability().Force(reachable);
    });
    runner.SetTapHook(
        [&game](engine::GameObject& object) { return TapAsAFingerWould(game.world(), object); });
    if (script) runner.SetScript(std::move(*script));
    runner.SetFrameLimit(options.frames);
    // With nothing else to end it, a solution run ends with its level.
    const bool solutionEnds = solution && !script && !options.frames;
    runner.SetStopRequest(
        [&stop, solution, solutionEnds] { return stop.Requested() || (solutionEnds && solution->Over()); });
    RunResult result = runner.Run();
    if (solution && solution->Failed()) {
        std::cerr << "rubout: --play-solution: " << solution->Problem() << '\n';
        return kExitFailure;
    }
    if (result.end == RunEnd::Stopped && stop.Requested())
        engine::log::Info("stopped by {}", strsignal(stop.Signal()));
    else if (result.end == RunEnd::Stopped)
        engine::log::Info("the solution's level is won; run over");
    if (options.screenshot) screenshotsOk &= SaveScreenshot(game, *options.screenshot);
    if (result.exitCode == kExitOk && !screenshotsOk) return kExitFailure;
    return result.exitCode;
}

// A file named on the command line is read from where the player stands,
// not from the content folder.
std::string RemoteConfigSource(const std::string& given) {
    if (given.empty() || given.starts_with("http://") || given.starts_with("https://")) return given;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(given, ec);
    return ec ? given : absolute.string();
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

int RunParsed(const Options& options, StopSignals& stop) {
    // SDL would quietly fall back to an invisible window; say what to do instead.
    if (!options.headless && !HasDisplay()) {
        std::cerr << "rubout: no display found; to run without a window use: rubout --headless\n";
        return kExitFailure;
    }
    if (options.command == Command::Record) {
        const std::filesystem::path file =
            engine::ContentRoot() / "levels" / (LevelTemplateName(*options.level) + ".json");
        if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) {
            std::cerr << "rubout: record: there is no map " << *options.level << " (" << file.string()
                      << "); tools/level/new_map.py " << *options.level << " starts one\n";
            return kExitContent;
        }
    }
    if (auto problem = PrepareDataDir(options.dataDir)) {
        std::cerr << "rubout: " << *problem << '\n';
        return kExitFailure;
    }
    engine::log::OpenFile(options.dataDir);
    engine::log::Info("rubout {} {}, seed {}, data in {}", RUBOUT_VERSION,
                      options.headless ? "headless" : "in a window", options.seed, options.dataDir.string());

    std::vector<engine::ContentError> errors;
    std::optional<engine::Script> script;
    if (options.script) {
        script = engine::LoadScript(*options.script, errors);
        if (!script) return ReportContentErrors(errors);
    }

    GameSettings settings{.dataDir = options.dataDir,
                          .contentRoot = engine::ContentRoot(),
                          .simulatedClock = options.headless,
                          .seed = options.seed,
                          .headless = options.headless,
                          .width = options.width,
                          .height = options.height,
                          // Headless runs draw only when a picture is wanted.
                          .openRenderer = !options.headless || WantsScreenshots(options, script),
                          .deviceLanguage = options.lang,
                          .servicesUnavailable = options.servicesUnavailable,
                          .remoteConfig = RemoteConfigSource(options.remoteConfig),
                          .notificationPermission = options.notificationPermission,
                          .reviewRequestError = options.reviewRequestError,
                          .reviewLaunchError = options.reviewLaunchError,
                          .adNetwork = RemoteConfigSource(options.adNetwork),
                          .adsAutoClose = static_cast<double>(options.adsAutoClose.value_or(0)),
                          .loadingTime = options.loadingTime,
                          .consent = options.consent,
                          .consentRegion = options.consentRegion,
                          .offline = options.offline};
    std::unique_ptr<Game> game = Game::Create(settings, errors);
    if (!game) return ReportContentErrors(errors);

    // The loading scene is up and the store has had its first-run set-up;
    // the game scene has not loaded yet. Recording names a map, not a level.
    const bool recording = options.command == Command::Record;
    if (options.level && !recording) {
        if (auto problem = ApplyStartLevel(*options.level)) {
            std::cerr << "rubout: " << *problem << '\n';
            return kExitFailure;
        }
    }
    SolutionPlayer* solution =
        options.playSolution ? &game->world().AddSubsystem<SolutionPlayer>(game->world()) : nullptr;
    GridSwitch& grid = game->world().AddSubsystem<GridSwitch>(options.showGrid);
    if (options.adsTest) game->world().AddSubsystem<AdsTestSwitch>();
    std::error_code ec;
    StrokeRecorder* recorder = recording
                                   ? &game->world().AddSubsystem<StrokeRecorder>(RecorderSettings{
                                         .contentRoot = engine::ContentRoot(),
                                         .mapNumber = *options.level,
                                         .kind = options.recordKind,
                                         .program = std::filesystem::read_symlink("/proc/self/exe", ec)})
                                   : nullptr;
    if (auto* events = game->world().GetSubsystem<engine::EventPump>())
        events->onKey = [&grid, recorder](char key) {
            if (key == 'g')
                grid.Toggle();
            else if (recorder)
                recorder->OnKey(key);
        };
    if (recording && !options.headless)
        std::cout << "record: map " << *options.level << ", saving takes as " << recorder->Kind().name
                  << "; keys W win, L lose, S scribble, 2 second, D dab, R ends a take of many strokes, "
                     "G the grid"
                  << std::endl;

    const int code = options.headless ? RunHeadless(*game, options, std::move(script), stop, solution)
                                      : RunInWindow(*game, options, stop);
    // A take that could not be kept fails a scripted recording.
    if (recorder && code == kExitOk && options.headless && recorder->Refused()) return kExitFailure;
    return code;
}

int RunTool(const Options& options) {
    switch (options.command) {
        case Command::VerifyLevels:
            return VerifyLevels({.contentRoot = engine::ContentRoot(),
                                 .seed = options.seed,
                                 .maxMemoryMb = options.maxMemoryMb,
                                 .only = options.onlyLevels},
                                std::cout, std::cerr);
        case Command::Validate:
            return Validate({.contentRoot = engine::ContentRoot(), .seed = options.seed}, std::cout,
                            std::cerr);
        case Command::Play:
        case Command::Record:
            break;
    }
    return kExitFailure;
}

}  // namespace

int Run(int argc, char** argv) {
    // Before anything that might start a thread, so no thread takes the signals.
    StopSignals stop;
    ParsedOptions parsed = ParseOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.exitCode;
    int code = kExitFailure;
    try {
        Options& options = *parsed.options;
        // Recording plays on a data folder of its own: the designer's
        // progress in the game stays as it was.
        std::optional<ScratchFolder> recordData;
        if (options.command == Command::Record) options.dataDir = recordData.emplace().Path();
        code = options.command == Command::Play || options.command == Command::Record
                   ? RunParsed(options, stop)
                   : RunTool(options);
    } catch (const std::exception& e) {
        engine::log::Error("rubout stopped on an unexpected error: {}", e.what());
    }
    engine::log::CloseFile();
    return code;
}

}  // namespace rubout::app
