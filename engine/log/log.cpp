/*
 * Sends each log line to stderr, to an optional file and to the attached captures. The functions
 * that write or configure share the one State returned by S(): OpenFile and CloseFile set and drop
 * its file logger, SetStderrEnabled switches its stderr output, and Capture objects add and remove
 * themselves. Write reads that state on each call, so a change takes effect from the next line on.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

// The log is the one piece of process-wide machinery: every layer writes to it
// and it must exist before anything else does.
struct State {
    std::shared_ptr<spdlog::logger> err;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    // Not owned: a capture adds itself when built and must take itself out before it dies, or
    // Write would follow a dangling pointer.
    std::vector<Capture*> captures;

    State() {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_st>();
        err = std::make_shared<spdlog::logger>("rubout", sink);
        err->set_pattern("[%l] %v");
        err->set_level(spdlog::level::info);
    }
};

State& S() {
    // Built on the first call, so logging works even during the static initialisation of other
    // source files.
    static State state;
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Info: return spdlog::level::info;
        case Level::Warning: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}

void Write(Level level, std::string_view text) {
    State& s = S();
    // The text goes in as an argument, not as the format, so braces in it are printed as they are.
    if (s.stderrEnabled) s.err->log(ToSpd(level), "{}", text);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        if (level != Level::Info) s.file->flush();
    }
    for (Capture* c : s.captures) c->lines.push_back({level, std::string(text)});
}

bool OpenFile(const std::filesystem::path& dataDir) {
    State& s = S();
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>((dataDir / "log.txt").string(), false);
        auto logger = std::make_shared<spdlog::logger>("rubout-file", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
        // Set only after everything above succeeded, so a failed call leaves a file opened earlier
        // in use, and the error below is written there too.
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
    auto& v = S().captures;
    // Removed by address, so captures may end in any order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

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
