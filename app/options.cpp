/*
 * Turns argv into either a filled Options or an exit code whose message is already printed.
 * ParseOptions ties each option to a local or a field, then parses, and the validators refuse bad
 * text during that parse. Afterwards it settles what the parser was not told: the range of
 * --level, which tool was named, and defaults that depend on whether an option was given. Those
 * steps must follow the parse, which fills the variables and the counts they read.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include "app/exit_codes.h"
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

namespace rubout::app {
namespace {

// A validator returns an empty string to accept a value and the message to refuse it. This one
// stops an option given as "" from looking like one left out.
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& value) { return value.empty() ? std::string("the name is empty") : std::string(); },
        "");
}

// Unsigned options take plain digits: the converter would turn "-1" into the largest seed.
CLI::Validator Digits(bool positive) {
    return CLI::Validator(
        [positive](std::string& value) {
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                return "expected a whole number, got \"" + value + "\"";
            // Text with no digit other than 0 is zero however long it is, so "000" is refused and
            // "010" passes, with no conversion that could overflow.
            if (positive && value.find_first_not_of('0') == std::string::npos)
                return std::string("expected 1 or more, got ") + value;
            return std::string();
        },
        "");
}

// "WxH" with both sides from 16 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    // For "1080x1920" x is 4, giving "1080" and "1920". The split is at the first x, so
    // "800x600x2" leaves "600x2" as the height and fails the digit test.
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    std::string w = text.substr(0, x), h = text.substr(x + 1);
    // At most five digits keep std::stoi within int, and both parts are known to be non-empty by
    // now, so it cannot throw.
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos || w.size() > 5 || h.size() > 5)
        return false;
    // Both outputs are written before the range test: "8x600" returns false with width already 8,
    // so a caller must not use them after false.
    width = std::stoi(w);
    height = std::stoi(h);
    return width >= 16 && width <= 8192 && height >= 16 && height <= 8192;
}

CLI::Validator Size() {
    return CLI::Validator(
        [](std::string& value) {
            // The parsed sides are thrown away here; the option keeps its text, and ParseOptions
            // parses it again once the command line is accepted.
            int w = 0, h = 0;
            return ParseSize(value, w, h) ? std::string()
                                          : "expected WxH with sides from 16 to 8192, got \"" + value + "\"";
        },
        "");
}

}  // namespace

std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home) {
    // Null and empty count alike, and each pointer is tested before a path is built from it.
    // "/data" gives /data/rubout, while "data" falls through to the home folder.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "rubout";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "rubout";
    return {};
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli("Rubout " RUBOUT_VERSION ": rub out part of the picture to solve each map.", "rubout");
    Options options;
    // The parser holds references to these and fills them in parse(), so they must live at least
    // that long.
    std::string dataDir, script;
    cli.add_flag("--headless", options.headless, "Run offscreen on a simulated clock (1/60 s a frame)");
    auto* dataDirOption = cli.add_option("--data-dir", dataDir,
                                         "Folder for the store and the log (default: $XDG_DATA_HOME/rubout)")
                              ->type_name("DIR")
                              ->check(NotEmpty());
    auto* seedOption =
        cli.add_option("--seed", options.seed, "Seed of the random generator (headless default: 1)")
            ->type_name("N")
            ->check(Digits(false));
    auto* scriptOption =
        cli.add_option("--script", script, "Scripted input to play; the run ends when the script ends")
            ->type_name("FILE")
            ->check(NotEmpty());
    uint64_t frames = 0;
    auto* framesOption =
        cli.add_option("--frames", frames, "Stop after N frames")->type_name("N")->check(Digits(true));

    std::string screenshot, size;
    auto* screenshotOption =
        cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame when the run ends")
            ->type_name("FILE")
            ->check(NotEmpty());
    auto* sizeOption = cli.add_option("--size", size, "Pixels of the headless frame (default 1080x1920)")
                           ->type_name("WxH")
                           ->check(Size());

    cli.add_option("--lang", options.lang, "Device language, e.g. ja or fr_FR.UTF-8 (default: from the locale)")
        ->type_name("CODE")
        ->check(NotEmpty());
    cli.add_option("--services-unavailable", options.servicesUnavailable,
                   "The outside services' dependency check fails with this status (e.g. Missing)")
        ->type_name("NAME")
        ->check(NotEmpty());
    cli.add_option("--notification-permission", options.notificationPermission,
                   "The notification permission: granted, refused or asked (granted when asked; default asked)")
        ->type_name("ANSWER")
        ->check(NotEmpty());
    cli.add_option("--remote-config", options.remoteConfig,
                   "Remote-configuration document standing in for the server: a file or an http URL")
        ->type_name("SOURCE")
        ->check(NotEmpty());

    // Read as text so that 0, -3 and "three" all get the same plain answer.
    std::string level;
    auto* levelOption =
        cli.add_option("--level", level, "Start a fresh data folder at normal level N (1 or more)")
            ->type_name("N");
    cli.add_flag("--play-solution", options.playSolution,
                 "Play the current map's recorded winning strokes; headless, the run ends after the win");

    // Flags of the main command still work after a tool's name.
    cli.fallthrough();
    auto* verify = cli.add_subcommand(
        "verify-levels", "Replay every level's recorded strokes headless; exit 1 on any mismatch");
    uint64_t maxMemory = 0;
    auto* maxMemoryOption =
        verify->add_option("--max-memory-mb", maxMemory, "Fail when the peak memory passes N megabytes")
            ->type_name("N")
            ->check(Digits(true));
    verify->add_option("--only", options.onlyLevels, "Verify only these levels, e.g. \"Level 0007\"")
        ->type_name("NAME");
    auto* validate =
        cli.add_subcommand("validate", "Check all content: templates, level data, text tables, configs");
    // Naming no tool is fine and leaves the command at Play; two tools in one run are refused.
    cli.require_subcommand(0, 1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit() prints to the fitting stream and
        // returns the code, which is 0 for help.
        return {std::nullopt, cli.exit(e, out, err)};
    }

    if (levelOption->count()) {
        // Nine digits always fit an int, so stoi cannot overflow. Text that fails the test becomes
        // 0 and gets the same refusal as a real 0.
        const bool digits = !level.empty() && level.size() <= 9 &&
                            level.find_first_not_of("0123456789") == std::string::npos;
        const int value = digits ? std::stoi(level) : 0;
        if (value < 1) {
            err << "rubout: --level must be a whole number of 1 or more, got \"" << level << "\"\n";
            return {std::nullopt, kExitContent};
        }
        options.level = value;
    }
    if (verify->parsed()) options.command = Command::VerifyLevels;
    if (validate->parsed()) options.command = Command::Validate;
    if (maxMemoryOption->count()) options.maxMemoryMb = maxMemory;

    if (seedOption->count() == 0 && !options.headless)
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    options.dataDir = dataDirOption->count()
                          ? std::filesystem::path(dataDir)
                          : DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (scriptOption->count()) options.script = script;
    if (framesOption->count()) options.frames = frames;
    if (screenshotOption->count()) options.screenshot = screenshot;
    // The result can be ignored, because Size() ran the same ParseSize on this text during the
    // parse. Without --size the preset width and height stay.
    if (sizeOption->count()) ParseSize(size, options.width, options.height);
    return {std::move(options), 0};
}

}  // namespace rubout::app
