/*
 * Turns the argument list of `rubout` into either a filled Options or an exit code, reporting a
 * wrong command line as one line on `err`. CLI11 splits the words into flags, tools and leftovers
 * and writes values into strings. ParseOptions then goes through those strings in a fixed order:
 * values that are really flags or are empty, leftover words, numbers, named choices, and last the
 * tool and its needs. The first problem found ends the parse, so a returned Options has passed
 * every check here. The helpers above it either read one kind of value or word one kind of error.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/exit_codes.h"
#include "platform/consent/consent_module.h"
#include "platform/dependency_check.h"
#include "platform/in_app_review.h"
#include "platform/notification_service.h"

namespace rubout::app {
namespace {

// A value quoted back in an error: control characters would split the one
// line, and a pasted megabyte would bury it.
std::string Printable(std::string_view value) {
    // The limit counts bytes of the original value. A value of 40 bytes is shown whole, one of 41
    // as its first 40 followed by "...".
    constexpr size_t kShown = 40;
    std::string out;
    for (char c : value.substr(0, kShown))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (value.size() > kShown) out += "...";
    return out;
}

// The quotes make an empty value visible in an error, as "", and show where stray spaces begin or
// end.
std::string Quoted(std::string_view value) { return "\"" + Printable(value) + "\""; }

// Plain digits only: "-1", "+1", " 1" and "1e3" are refused rather than read
// as something else, and a number past 64 bits is out of range, not clamped.
std::optional<std::string> ReadNumber(std::string_view flag, std::string_view text, NumberRange range,
                                      uint64_t& value) {
    // The digit test must stand beside the range test: an empty text passes `find_first_not_of`,
    // since there is nothing to find, which is why emptiness is asked first.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    uint64_t read = 0;
    // `ec` and `end` catch different mistakes. A number of 21 nines is consumed to its last digit
    // but sets an out-of-range error, while "1e3" reads as 1 without an error and leaves `end` at
    // the 'e'.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (!digits || ec != std::errc() || end != text.data() + text.size() || read < range.min ||
        read > range.max)
        return std::string(flag) + ": expected a whole number from " + std::to_string(range.min) + " to " +
               std::to_string(range.max) + ", got " + Quoted(text);
    // Written only after every check, so a refused text leaves the caller's number as it was.
    value = read;
    return std::nullopt;
}

// "WxH" with both sides from 16 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first 'x'. "1080x" and "x1920" fail here for a missing side; "10x20x30"
    // gets through to the digit test, where its height "20x30" is refused.
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    std::string w = text.substr(0, x), h = text.substr(x + 1);
    // The digit and length tests come before `std::stoi` because it throws on text it cannot read
    // or fit in an int. Five digits give at most 99999. Leading zeros count towards the length, so
    // "001080" is refused.
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos || w.size() > 5 || h.size() > 5)
        return false;
    // Both outputs are set before their range is tested. After a false return they may hold the
    // refused size, so the caller must drop them, as ParseOptions does by failing.
    width = std::stoi(w);
    height = std::stoi(h);
    return width >= 16 && width <= 8192 && height >= 16 && height <= 8192;
}

// "scheme://..." is an address; anything else names a file, even one with a
// colon in its name.
std::optional<std::string> UrlScheme(std::string_view source) {
    const size_t end = source.find("://");
    if (end == std::string_view::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(source[0])))
        return std::nullopt;
    std::string scheme;
    for (char c : source.substr(0, end)) {
        // The cast is needed because the <cctype> functions are undefined for a negative value,
        // which a byte above 0x7f is wherever `char` is signed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// Only a file, or a server the game can be asked to fetch from. Anything
// else used to be taken for a file under the current folder, so "ftp://..."
// failed later and far from its cause.
std::optional<std::string> CheckRemoteConfig(std::string& source) {
    // An empty source has no scheme, so a run without --remote-config passes through unchanged.
    const std::optional<std::string> scheme = UrlScheme(source);
    if (!scheme) return std::nullopt;
    if (*scheme != "http" && *scheme != "https")
        return "--remote-config: expected a file or an http:// or https:// address, got " + Quoted(source);
    if (source.size() == scheme->size() + 3)
        return "--remote-config: the address " + Quoted(source) + " has no host";
    source.replace(0, scheme->size(), *scheme);
    return std::nullopt;
}

// Every flag of the program and its tools.
std::vector<const CLI::Option*> AllOptions(const CLI::App& cli) {
    // Given a filter, `get_subcommands` goes through every declared tool; without one it would
    // return just those the command line named. The pointers belong to `cli` and must not outlive
    // it.
    std::vector<const CLI::Option*> out = cli.get_options();
    for (const CLI::App* sub : cli.get_subcommands([](const CLI::App*) { return true; }))
        for (const CLI::Option* o : sub->get_options()) out.push_back(o);
    return out;
}

// Applied to CLI11's own messages, which may hold line breaks, to keep the promise of one line on
// `err`. Each break becomes one space.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// "--size" and "--size=64x64" both name --size. "--sizes" does not, because the character after
// the flag has to be '='.
bool NamesFlag(std::string_view arg, std::string_view flag) {
    return arg == flag || (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=');
}

// CLI11 says "1 required TEXT missing" and the like; the player is told in
// the game's words, worked out from the arguments themselves. A mismatch is
// a value missing, a value given twice, or a value given to a flag that
// takes none.
std::string DescribeMismatch(const CLI::App& cli, const std::vector<std::string>& args,
                             const CLI::ParseError& error) {
    // The search follows the order in which options were declared, not the order typed. With two
    // mistakes on one line, the option declared first is the one reported.
    for (const CLI::Option* o : AllOptions(cli)) {
        const std::string flag = o->get_name();
        if (!flag.starts_with("--")) continue;
        // A plain flag expects no items and a value option at least one, so this tells the two
        // apart without a list of names.
        const bool takesValue = o->get_items_expected_min() > 0;
        int given = 0;
        for (size_t i = 0; i < args.size(); ++i) {
            if (!NamesFlag(args[i], flag)) continue;
            ++given;
            const bool inlineValue = args[i].size() > flag.size();
            if (!takesValue && inlineValue) return flag + ": takes no value, got " + Quoted(args[i]);
            // With '=' the value is missing when nothing follows it, as in "--seed="; without '='
            // it is missing when the flag is the last word. A flag followed by another flag is
            // left to the check in ParseOptions.
            if (takesValue && (inlineValue ? args[i].size() == flag.size() + 1 : i + 1 == args.size()))
                return flag + ": needs a value";
        }
        // The maximum is asked because --only fills a list and may rightly be repeated, while an
        // option holding a single value may not.
        if (takesValue && given > 1 && o->get_items_expected_max() == 1)
            return flag + ": given more than once";
    }
    // Reached when none of the three cases fits; CLI11's wording is then better than no reason at
    // all.
    return OneLine(error.what());
}

}  // namespace

// The comparison is exact, so "Win" is refused. A kind added here must also be added to the help
// and error texts of --kind in ParseOptions.
bool IsRecordKind(std::string_view kind) {
    for (const char* known : {"win", "lose", "scribble", "second", "dab"})
        if (kind == known) return true;
    return false;
}

// Seconds written as digits with at most three decimals ("5", "0.5").
std::optional<std::string> ReadSeconds(std::string_view flag, std::string_view text, double min, double max,
                                       double& value) {
    // Without a dot, `substr(0, npos)` takes the whole text, so "5" gives whole "5" and an empty
    // part.
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    auto digitsOnly = [](std::string_view t) {
        return t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    double read = 0;
    // ".5" fails for its empty whole and "5." for a dot with nothing after it. The length limits,
    // four digits and three, also mean the `from_chars` calls below cannot fail, which is why
    // their results are not looked at.
    bool ok = !whole.empty() && whole.size() <= 4 && digitsOnly(whole) && digitsOnly(part) &&
              part.size() <= 3 && (dot == std::string_view::npos || !part.empty());
    if (ok) {
        uint64_t w = 0, p = 0;
        std::from_chars(whole.data(), whole.data() + whole.size(), w);
        if (!part.empty()) std::from_chars(part.data(), part.data() + part.size(), p);
        // The scale comes from the length of the part, since its leading zeros vanish when read as
        // a number: "0.05" gives p = 5 and scale 100, hence 0.05, where "0.5" gives 5 and 10.
        double scale = 1;
        for (size_t i = 0; i < part.size(); ++i) scale *= 10;
        read = static_cast<double>(w) + static_cast<double>(p) / scale;
        ok = read >= min && read <= max;
    }
    if (!ok)
        return std::string(flag) + ": expected seconds from 0.1 to 60 (e.g. 5 or 0.5), got " + Quoted(text);
    value = read;
    return std::nullopt;
}

// Either argument may be null, as `getenv` returns for an unset variable, and an empty string
// counts as unset too.
std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "rubout";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "rubout";
    return {};
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli("Rubout " RUBOUT_VERSION ": rub out part of the picture to solve each map.", "rubout");
    Options options;
    // Every value is read as text and checked below, so that each mistake
    // gets one line in the game's words naming its flag.
    std::string dataDir, seed, script, frames, screenshot, size, level, maxMemory, adsAutoClose, loadingTime;
    // Ties each string to its option so that one loop can check them all after the parse. The
    // pointers lead to locals of ParseOptions and members of `options`, so neither may move before
    // that loop is done.
    struct TextOption {
        std::string* value;
        CLI::Option* option;
    };
    std::vector<TextOption> texts;
    // Declaring a value flag through this helper is what enrolls it in the later checks for an
    // empty value or a swallowed flag. It takes the app as a parameter so that a tool's own flags
    // are enrolled as well.
    auto text = [&](CLI::App& app, const char* flag, std::string& into, const char* help, const char* type) {
        CLI::Option* option = app.add_option(flag, into, help)->type_name(type);
        texts.push_back({&into, option});
        return option;
    };
    // Without `disable_flag_override` CLI11 would accept "--headless=false". With it that is an
    // ArgumentMismatch, which DescribeMismatch words as "takes no value".
    cli.add_flag("--headless", options.headless, "Run offscreen on a simulated clock (1/60 s a frame)")
        ->disable_flag_override();
    auto* dataDirOption = text(cli, "--data-dir", dataDir,
                               "Folder for the store and the log (default: $XDG_DATA_HOME/rubout)", "DIR");
    auto* seedOption = text(cli, "--seed", seed, "Seed of the random generator (headless default: 1)", "N");
    auto* scriptOption =
        text(cli, "--script", script, "Scripted input to play; the run ends when the script ends", "FILE");
    auto* framesOption = text(cli, "--frames", frames, "Stop after N frames (1 to 1000000000)", "N");
    auto* screenshotOption =
        text(cli, "--screenshot", screenshot, "Write a PNG of the last frame when the run ends", "FILE");
    auto* sizeOption = text(cli, "--size", size, "Pixels of the headless frame (default 1080x1920)", "WxH");
    text(cli, "--lang", options.lang, "Device language, e.g. ja or fr_FR.UTF-8 (default: from the locale)",
         "CODE");
    text(cli, "--services-unavailable", options.servicesUnavailable,
         "The outside services' dependency check fails with this status (e.g. Missing)", "NAME");
    text(cli, "--notification-permission", options.notificationPermission,
         "The notification permission: granted, refused or asked (granted when asked; default asked)",
         "ANSWER");
    text(cli, "--review-request-error", options.reviewRequestError,
         "The in-app review's request for review information ends with this error "
         "(none, no_play_store, network or internal; default none)",
         "ERROR");
    text(cli, "--review-launch-error", options.reviewLaunchError,
         "The in-app review's launch ends with this error (none, no_play_store, network or internal; "
         "default none)",
         "ERROR");
    text(cli, "--remote-config", options.remoteConfig,
         "Remote-configuration document standing in for the server: a file or an http:// or https:// URL",
         "SOURCE");
    text(cli, "--ad-network", options.adNetwork,
         "The simulated ad network's behaviour (fill, latency, errors, revenue) from this file", "FILE");
    text(cli, "--consent", options.consent,
         "Answer the consent form at once: accept-all, reject-all or purposes:1,2,7,9,10[;vendor]", "ANSWER");
    text(cli, "--consent-region", options.consentRegion,
         "Where the device is: eea (a consent form is required; the default) or other", "R");
    auto* adsAutoCloseOption = text(cli, "--ads-auto-close", adsAutoClose,
                                    "Full-screen ads close by themselves after S seconds (1 to 3600)", "S");
    auto* loadingTimeOption =
        text(cli, "--loading-time", loadingTime,
             "The loading screen fills in S seconds instead of the scene's 5 (0.1 to 60)", "S");
    auto* levelOption =
        text(cli, "--level", level, "Start a fresh data folder at normal level N (1 to 1000000)", "N");
    cli.add_flag("--play-solution", options.playSolution,
                 "Play the current map's recorded winning strokes; headless, the run ends after the win")
        ->disable_flag_override();
    cli.add_flag("--offline", options.offline,
                 "The device reports no network (a script step can bring it back)")
        ->disable_flag_override();

    cli.add_flag("--show-grid", options.showGrid,
                 "Draw the check cells and patterns over the play area (G switches it in the window)")
        ->disable_flag_override();
    cli.add_flag("--ads-test", options.adsTest,
                 "Open the ads test screen over the game: show and hide ad units by name")
        ->disable_flag_override();

    // Flags of the main command still work after a tool's name.
    cli.fallthrough();
    // Unknown flags and stray words are gathered rather than thrown, so the
    // line can name them in the game's words.
    cli.allow_extras();
    // CLI11 copies `fallthrough` and `allow_extras` from the parent when a subcommand is created,
    // so both have to be set before the first tool is added.
    auto* verify = cli.add_subcommand(
        "verify-levels", "Replay every level's recorded strokes headless; exit 1 on any mismatch");
    auto* maxMemoryOption = text(*verify, "--max-memory-mb", maxMemory,
                                 "Fail when the peak memory passes N megabytes (1 to 1048576)", "N");
    // Declared directly because it fills a vector, which a TextOption cannot point to. Its names
    // therefore get their own loop of checks after the parse.
    verify->add_option("--only", options.onlyLevels, "Verify only these levels, e.g. \"Level 0007\"")
        ->type_name("NAME");
    auto* validate =
        cli.add_subcommand("validate", "Check all content: templates, level data, text tables, configs");
    auto* record = cli.add_subcommand(
        "record", "Draw strokes on map --level N in the window and save them into its recorded strokes");
    std::string recordKind;
    auto* kindOption = text(*record, "--kind", recordKind,
                            "What the strokes are saved as at first: win, lose, scribble, second or dab "
                            "(default win; keys W, L, S, 2, D switch)",
                            "KIND");
    // At most one tool may be named; with none, `command` keeps its default, Play.
    cli.require_subcommand(0, 1);

    auto fail = [&err](const std::string& line) {
        err << "rubout: " << line << '\n';
        return ParsedOptions{std::nullopt, kExitBadCommandLine};
    };
    // Keeps the raw words for DescribeMismatch. The `min` skips the program's name yet stays
    // within the array when `argc` is 0.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& e) {
        // ArgumentMismatch derives from ParseError, so this handler must come first or the general
        // one would take its errors.
        return fail(DescribeMismatch(cli, args, e));
    } catch (const CLI::ParseError& e) {
        // Help (and only help) is a success: it goes to `out` as CLI11 lays it out.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return {std::nullopt, cli.exit(e, out, err)};
        return fail(OneLine(e.what()));
    }

    // CLI11 takes the word after a flag as its value even when that word is
    // another flag: "--data-dir --frames 5" would make a folder "--frames"
    // and run without a frame limit.
    std::vector<std::string> flags;
    for (const CLI::Option* o : AllOptions(cli)) flags.push_back(o->get_name());
    auto isFlag = [&](std::string_view value) {
        // Cutting at '=' also recognises "--frames=5" as a flag. A value such as "--draft" that
        // matches no declared flag is let through, so a file may still have that name.
        return value.starts_with("--") &&
               std::find(flags.begin(), flags.end(), value.substr(0, value.find('='))) != flags.end();
    };
    for (const TextOption& t : texts) {
        // An option that was not given also leaves its string empty; the count keeps it from being
        // reported as an empty value.
        if (!t.option->count()) continue;
        const std::string flag = t.option->get_name();
        if (isFlag(*t.value)) return fail(flag + ": needs a value, got the flag " + Printable(*t.value));
        // Further down, an empty string in `options` stands for a flag not given. Refusing one
        // typed as `--lang ""` here keeps the two cases apart.
        if (t.value->empty()) return fail(flag + ": the value is empty");
    }
    for (const std::string& name : options.onlyLevels) {
        if (isFlag(name)) return fail("--only: needs a value, got the flag " + Printable(name));
        if (name.empty()) return fail("--only: the level name is empty");
    }

    // Each CLI::App keeps its own leftovers, so the main command and all the tools are asked, and
    // the first leftover in that order is reported.
    for (const auto& rest :
         {cli.remaining(), verify->remaining(), validate->remaining(), record->remaining()}) {
        if (rest.empty()) continue;
        const std::string& first = rest.front();
        // The value is cut off the name: "--fps=30" is reported as unknown flag --fps.
        if (first.starts_with("-"))
            return fail("unknown flag " + Printable(first.substr(0, first.find('='))) +
                        "; rubout --help lists the flags");
        return fail("unexpected argument " + Quoted(first) + "; rubout --help lists the flags and commands");
    }

    // Shared by the number checks below; each one copies it out right after its own successful
    // read.
    uint64_t number = 0;
    if (seedOption->count()) {
        if (auto problem = ReadNumber("--seed", seed, kSeedRange, number)) return fail(*problem);
        options.seed = number;
    } else if (!options.headless) {
        options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    if (framesOption->count()) {
        if (auto problem = ReadNumber("--frames", frames, kFramesRange, number)) return fail(*problem);
        options.frames = number;
    }
    if (levelOption->count()) {
        if (auto problem = ReadNumber("--level", level, kLevelRange, number)) return fail(*problem);
        // The cast cannot lose anything, as kLevelRange ends at 1,000,000.
        options.level = static_cast<int>(number);
    }
    if (maxMemoryOption->count()) {
        if (auto problem = ReadNumber("--max-memory-mb", maxMemory, kMaxMemoryMbRange, number))
            return fail(*problem);
        options.maxMemoryMb = number;
    }
    if (adsAutoCloseOption->count()) {
        if (auto problem = ReadNumber("--ads-auto-close", adsAutoClose, kAdsAutoCloseRange, number))
            return fail(*problem);
        options.adsAutoClose = static_cast<int>(number);
    }
    if (loadingTimeOption->count()) {
        double seconds = 0;
        if (auto problem =
                ReadSeconds("--loading-time", loadingTime, kLoadingTimeMin, kLoadingTimeMax, seconds))
            return fail(*problem);
        options.loadingTime = seconds;
    }
    // The parsed answer is used just to test the text; `options` carries the text itself on to the
    // game.
    if (!options.consent.empty()) {
        std::string problem;
        if (!platform::ParseConsentAnswer(options.consent, &problem))
            return fail("--consent: " + problem + ", got " + Quoted(options.consent));
    }
    if (!options.consentRegion.empty() && !platform::ParseConsentRegion(options.consentRegion))
        return fail("--consent-region: expected eea or other, got " + Quoted(options.consentRegion));
    // ParseSize writes straight into `options`, so without --size the default 1080 by 1920 stays.
    if (sizeOption->count() && !ParseSize(size, options.width, options.height))
        return fail("--size: expected WxH with sides from 16 to 8192, got " + Quoted(size));
    if (!options.servicesUnavailable.empty() && !platform::ParseDependencyStatus(options.servicesUnavailable))
        return fail("--services-unavailable: unknown status " + Quoted(options.servicesUnavailable) +
                    " (Missing, Disabled, UpdateRequired, Updating, PermissionDenied, Invalid or Other)");
    if (!options.notificationPermission.empty() &&
        !platform::ParseNotificationPermission(options.notificationPermission))
        return fail("--notification-permission: expected granted, refused or asked, got " +
                    Quoted(options.notificationPermission));
    // `std::pair` deduces `const char*` for both flag names despite their different lengths, which
    // gives the two entries the one type a braced list needs.
    for (const auto& [flag, value] : {std::pair{"--review-request-error", &options.reviewRequestError},
                                      std::pair{"--review-launch-error", &options.reviewLaunchError}})
        if (!value->empty() && !platform::ParseReviewError(*value))
            return fail(std::string(flag) + ": expected none, no_play_store, network or internal, got " +
                        Quoted(*value));
    if (auto problem = CheckRemoteConfig(options.remoteConfig)) return fail(*problem);

    // These tests cannot compete, since no more than one tool can have been parsed.
    if (verify->parsed()) options.command = Command::VerifyLevels;
    if (validate->parsed()) options.command = Command::Validate;
    if (record->parsed()) {
        options.command = Command::Record;
        // RunParsed reads `*options.level` for a recording without asking whether it is set; this
        // check is what makes that valid.
        if (!options.level) return fail("record: needs the map to record on, e.g. rubout record --level 7");
        if (kindOption->count()) {
            if (!IsRecordKind(recordKind))
                return fail("--kind: expected win, lose, scribble, second or dab, got " + Quoted(recordKind));
            options.recordKind = recordKind;
        }
    }
    // The environment is consulted only without --data-dir, and the result may be an empty path.
    // For `record`, Run later replaces the folder with a scratch one.
    options.dataDir = dataDirOption->count()
                          ? std::filesystem::path(dataDir)
                          : DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (scriptOption->count()) options.script = script;
    if (screenshotOption->count()) options.screenshot = screenshot;
    // `texts` still points into `options` here, so nothing may read it once the move has happened.
    return {std::move(options), kExitOk};
}

}  // namespace rubout::app
