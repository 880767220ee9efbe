/*
 * Checks links and hands them to an opener program. OpenLink finds the world's Services and passes
 * the address to LinkOpener::Open, which turns down what WhyNotOpenable objects to, starts the
 * program through Spawn when system opening is on, and otherwise only records the link. Refused
 * and accepted links go to links.jsonl, accepted ones also to the links list. Started processes
 * stay in children until ReapChildren finds them finished, on a later Open or on destruction.
 */
#include "platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kAllowed[] = {"http", "https", "mailto"};

// The cast is needed because isalpha is undefined for negative values, which bytes above 0x7f
// become where char is signed.
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsSchemeChar(char c) {
    return IsAlpha(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> LinkScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return std::nullopt;
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!IsSchemeChar(c)) return std::nullopt;
        // Lower case lets "HTTPS" match its entry in kAllowed.
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// An empty result means the address may be opened; otherwise it is the reason, which Open logs and
// records.
std::string WhyNotOpenable(std::string_view url) {
    if (url.empty()) return "the address is empty";
    const std::optional<std::string> scheme = LinkScheme(url);
    if (!scheme) return "the address has no scheme";
    if (std::find(std::begin(kAllowed), std::end(kAllowed), *scheme) == std::end(kAllowed))
        return "the scheme \"" + *scheme + "\" is not one the game opens";
    // A control character (a line break, a NUL) has no place in an address
    // and would cut or split it on its way to the opener.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return "the address holds a control character";
    // Lower-casing keeps the scheme's length, so this cuts just past the colon: "mailto:a" leaves
    // "a".
    const std::string_view rest = url.substr(scheme->size() + 1);
    if (*scheme == "mailto") {
        if (rest.empty()) return "the mail address is empty";
    } else if (rest.size() <= 2 || rest.substr(0, 2) != "//") {
        return "a web address needs \"//\" and a host";
    }
    return {};
}

LinkOpener::LinkOpener(engine::World& world, const std::filesystem::path& dataDir, bool systemOpen,
                       std::string program)
    : world(world), file(dataDir, "links.jsonl"), systemOpen(systemOpen), program(std::move(program)) {}

LinkOpener::~LinkOpener() { ReapChildren(); }

bool LinkOpener::Open(std::string_view url) {
    ReapChildren();
    const std::string why = WhyNotOpenable(url);
    if (!why.empty()) {
        engine::log::Warning("link: refused to open \"{}\": {}", url, why);
        file.Append({{"time", world.clock().Time()}, {"url", url}, {"action", "refused"}, {"reason", why}});
        return false;
    }
    const std::string link(url);
    // A failed start leaves no record and no list entry; Spawn has logged it.
    if (systemOpen && !Spawn(link)) return false;
    file.Append({{"time", world.clock().Time()}, {"url", link}, {"action", systemOpen ? "opened" : "recorded"}});
    engine::log::Info("link: {} {}", systemOpen ? "opened" : "recorded", link);
    links.push_back(link);
    return true;
}

bool LinkOpener::Spawn(const std::string& url) {
    // argv is built from copies: posix_spawnp takes non-const strings.
    std::string programArg = program;
    std::string urlArg = url;
    // The link is one argument and no shell reads it, so characters such as & reach the program
    // unchanged.
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    // The error code is the return value, not errno.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        engine::log::Error("link: could not start {} for \"{}\": {}", program, url, std::strerror(err));
        return false;
    }
    children.push_back(pid);
    return true;
}

// The opener hands the link to the desktop and exits; collect it without
// waiting so no zombie is left behind.
void LinkOpener::ReapChildren() {
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A result of 0 means still running, so the process is kept for the next call; ECHILD
        // means there is nothing left to collect.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool OpenLink(engine::World& world, std::string_view url) {
    Services* services = world.GetSubsystem<Services>();
    if (!services) {
        engine::log::Warning("link: \"{}\" not opened: this world has no platform services", url);
        return false;
    }
    return services->links().Open(url);
}

}  // namespace platform
