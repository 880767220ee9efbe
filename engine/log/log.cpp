/*
 * Escapes a message once and passes the same line to stderr, to log.txt while a file is open, and
 * to the captures alive at that moment. All of it shares one State, built by the first call that
 * needs it, so logging works before OpenFile and after CloseFile. A failure in OpenFile is itself
 * reported through Write. The sinks are spdlog's single-threaded kind and State has no lock, so
 * calls must not overlap between threads.
 */
#include "engine/log/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {
namespace {

// The log is the one piece of process-wide machinery: every layer writes to it
// and it must exist before anything else does.
struct State {
    std::shared_ptr<spdlog::logger> err;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    // Not owned: a Capture adds itself when constructed and takes itself out when destroyed.
    std::vector<Capture*> captures;

    State() {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_st>();
        err = std::make_shared<spdlog::logger>("rubout", sink);
        err->set_pattern("[%l] %v");
        err->set_level(spdlog::level::info);
    }
};

State& S() {
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

char HexDigit(unsigned v) { return "0123456789abcdef"[v & 0xf]; }

// The text with its control characters (C0, DEL, the C1 range and the
// Unicode line and paragraph separators, which some viewers break lines at)
// written as escapes; scratch holds the result when anything had to change.
std::string_view Escaped(std::string_view text, std::string& scratch) {
    auto special = [&](size_t i) -> size_t {  // bytes of a character to escape at i, or 0
        // Unsigned, because where char is signed the bytes of UTF-8 letters would be negative and
        // pass for control characters.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7f) return 1;
        // The 0 given past the end fails the tests below, so a sequence cut off at the end of the
        // text is copied as it is.
        const auto next = [&](size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        if (b == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) return 2;
        if (b == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) return 3;
        return 0;
    };
    size_t first = 0;
    while (first < text.size() && special(first) == 0) ++first;
    // The usual case copies nothing. The result points into text or into scratch, so both must
    // outlive it.
    if (first == text.size()) return text;

    scratch.assign(text.substr(0, first));
    for (size_t i = first; i < text.size();) {
        const size_t n = special(i);
        if (n == 0) {
            scratch += text[i++];
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (n == 1) {
            switch (b) {
                case '\n':
                    scratch += "\\n";
                    break;
                case '\r':
                    scratch += "\\r";
                    break;
                case '\t':
                    scratch += "\\t";
                    break;
                default:
                    scratch += "\\x";
                    scratch += HexDigit(b >> 4);
                    scratch += HexDigit(b);
            }
        } else if (n == 2) {
            const auto c = static_cast<unsigned char>(text[i + 1]);
            scratch += "\\u00";
            scratch += HexDigit(c >> 4);
            scratch += HexDigit(c);
        } else {
            scratch += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
        }
        i += n;
    }
    return scratch;
}

}  // namespace

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Write(Level level, std::string_view raw) {
    State& s = S();
    std::string scratch;
    const std::string_view text = Escaped(raw, scratch);
    // The text goes in as an argument, so braces in it are not read as a format.
    if (s.stderrEnabled) s.err->log(ToSpd(level), "{}", text);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        if (level != Level::Info) s.file->flush();
    }
    // Captures get the line even with stderr off, and need their own copy because text points into
    // scratch or the caller's memory.
    for (Capture* c : s.captures) c->lines.push_back({level, std::string(text)});
}

bool OpenFile(const std::filesystem::path& dataDir, const FileRotation& rotation) {
    State& s = S();
    // A maxBytes of 0 becomes 1 and a keptFiles of 5000 becomes 1000. spdlog throws when it cannot
    // open the file, which the catch below turns into false.
    try {
        // A game played every day for years must not fill the phone: the
        // file is rotated as it reaches its size, keeping a few old ones.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(
            (dataDir / "log.txt").string(), std::max<size_t>(rotation.maxBytes, 1),
            std::min<size_t>(rotation.keptFiles, 1000), false);
        auto logger = std::make_shared<spdlog::logger>("rubout-file", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
        // Assigned last: when anything above throws, a file opened earlier stays in use.
        s.file = logger;
        return true;
    } catch (const std::exception& e) {
        Write(Level::Error, std::string("cannot open log file in ") + dataDir.string() + ": " + e.what());
        return false;
    }
}

void CloseFile() {
    State& s = S();
    if (s.file) s.file->flush();
    s.file.reset();
}

void SetStderrEnabled(bool enabled) { S().stderrEnabled = enabled; }

Capture::Capture() { S().captures.push_back(this); }

Capture::~Capture() {
    // Removed by value, so captures may end in any order; one left in the list would have Write
    // append to a dead object.
    auto& v = S().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Compares with the escaped line: a newline written to the log is found as a backslash and an n.
bool Capture::Has(Level level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool Capture::HasFragment(Level level, std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

size_t Capture::Count(Level level) const {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace engine::log
