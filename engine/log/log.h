#pragma once
// The engine log: info, warning and error lines to stderr and, once a data
// folder is known, to log.txt in it. Tests attach a capture to read exactly
// what was written.
//
// Every line is one line: control characters in the text (a newline in a
// remote value or a command-line argument) are written as escapes such as
// \n, \r, \t or \x1b, so no value can forge a line of its own. Text
// without them is written as it is.
#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

// Writes one line, escaped as above; sinks add their own prefix.
void Write(Level level, std::string_view text);

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// How large log.txt may grow before it is rotated: it becomes log.1.txt, the
// one before becomes log.2.txt, and so on; the oldest beyond keptFiles is
// deleted. A line is never split between two files.
struct FileRotation {
    size_t maxBytes = 5 * 1024 * 1024;
    size_t keptFiles = 3;
};

// Adds <dataDir>/log.txt as a sink (appending). Returns false and logs an
// error when the file cannot be opened; stderr logging goes on either way.
bool OpenFile(const std::filesystem::path& dataDir, const FileRotation& rotation = {});
void CloseFile();

// Silences stderr (tests that expect errors keep their output readable).
void SetStderrEnabled(bool enabled);

struct Line {
    Level level;
    std::string text;
};

// Collects every line written while it lives. Captures nest; each sees all lines.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    // True when some line at this level equals the text exactly.
    bool Has(Level level, std::string_view text) const;
    // True when some line at this level contains the fragment.
    bool HasFragment(Level level, std::string_view fragment) const;
    size_t Count(Level level) const;
    void Clear() { lines.clear(); }

  private:
    friend void Write(Level, std::string_view);
    std::vector<Line> lines;
};

const char* LevelName(Level level);

}  // namespace engine::log
