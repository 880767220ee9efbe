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

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsSchemeChar(char c) {
    return IsAlpha(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes undone; nothing when an escape is malformed or stands for a
// control character (a NUL would cut the path short on its way to the system).
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (IsControl(c)) return std::nullopt;
        out += c;
    }
    return out;
}

// The path written back as a URL path: everything but the unreserved
// characters and "/" escaped, so the browser reads the same file.
std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Whether `path` lies below `folder`, both canonical: compared part by part,
// so "/game/content-old" is not inside "/game/content".
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the trailing "" of a folder written with a final "/"
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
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

std::string WhyNotOpenable(std::string_view url) {
    if (url.empty()) return "the address is empty";
    const std::optional<std::string> scheme = LinkScheme(url);
    if (!scheme) return "the address has no scheme";
    if (std::find(std::begin(kAllowed), std::end(kAllowed), *scheme) == std::end(kAllowed))
        return "the scheme \"" + *scheme + "\" is not one the game opens";
    // A control character (a line break, a NUL) has no place in an address
    // and would cut or split it on its way to the opener.
    if (std::any_of(url.begin(), url.end(), IsControl)) return "the address holds a control character";
    const std::string_view rest = url.substr(scheme->size() + 1);
    if (*scheme == "mailto") {
        if (rest.empty()) return "the mail address is empty";
    } else if (rest.size() <= 2 || rest.substr(0, 2) != "//") {
        return "a web address needs \"//\" and a host";
    }
    return {};
}

FileLink ResolveFileLink(std::string_view url, const std::filesystem::path& contentRoot) {
    namespace fs = std::filesystem;
    auto refuse = [](std::string why) { return FileLink{{}, std::move(why)}; };
    if (LinkScheme(url) != "file") return refuse("not a file link");
    if (std::any_of(url.begin(), url.end(), IsControl))
        return refuse("the address holds a control character");
    if (contentRoot.empty()) return refuse("this game has no content folder to open files from");

    std::string_view rest = url.substr(5);
    std::string_view fragment;
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    // A browser drops a query on a file; the desktop's opener may take it
    // for part of the name. Neither is wanted.
    if (rest.find('?') != std::string_view::npos) return refuse("a file link takes no query");
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsIgnoreCase(host, "localhost"))
            return refuse("a file link names no other computer, got host \"" + std::string(host) + "\"");
        if (slash == std::string_view::npos) return refuse("the file link names no file");
        rest.remove_prefix(slash);
    }
    const std::optional<std::string> decoded = PercentDecoded(rest);
    if (!decoded) return refuse("the file link has a malformed or control-character escape");
    if (decoded->empty()) return refuse("the file link names no file");

    std::error_code ec;
    const fs::path root = fs::canonical(contentRoot, ec);
    if (ec) return refuse("the content folder " + contentRoot.string() + " cannot be read: " + ec.message());
    fs::path asked(*decoded);
    if (asked.is_relative()) asked = root / asked;
    // canonical() follows every link and folds every "..": what is checked
    // is where the browser would really end up.
    const fs::path found = fs::canonical(asked, ec);
    if (ec) return refuse("no file " + asked.string() + ": " + ec.message());
    if (!Inside(found, root)) return refuse(found.string() + " is outside the game's content folder");
    if (!fs::is_regular_file(found, ec)) return refuse(found.string() + " is not a regular file");
    return FileLink{"file://" + PercentEncoded(found.string()) + std::string(fragment), {}};
}

LinkOpener::LinkOpener(engine::World& world, const std::filesystem::path& dataDir, bool systemOpen,
                       std::string program, std::filesystem::path contentRoot)
    : world(world),
      file(dataDir, "links.jsonl"),
      systemOpen(systemOpen),
      program(std::move(program)),
      contentRoot(std::move(contentRoot)) {}

LinkOpener::~LinkOpener() { ReapChildren(); }

bool LinkOpener::Open(std::string_view url) {
    ReapChildren();
    std::string link(url);
    std::string why;
    if (LinkScheme(url) == "file" && !contentRoot.empty()) {
        FileLink resolved = ResolveFileLink(url, contentRoot);
        why = std::move(resolved.why);
        link = std::move(resolved.url);
    } else {
        why = WhyNotOpenable(url);
    }
    if (!why.empty()) {
        engine::log::Warning("link: refused to open \"{}\": {}", url, why);
        file.Append({{"time", world.clock().Time()}, {"url", url}, {"action", "refused"}, {"reason", why}});
        return false;
    }
    if (systemOpen && !Spawn(link)) return false;
    file.Append(
        {{"time", world.clock().Time()}, {"url", link}, {"action", systemOpen ? "opened" : "recorded"}});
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
