#pragma once
// Every JSON document the game reads (content files, scripts, remote
// documents) goes through here, so each one is read with the same bounds:
// a size, a nesting depth counted before anything is built, and one value
// per member name. A document past a bound is refused with the file and
// where, never half-read, and never by a crash: building, reporting and
// tearing down a value stay shallow because the depth is known first.
//
// This sits below the core (templates read their files through it), so it
// needs nothing but the JSON library and the ContentError record.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

struct JsonLimits {
    size_t maxBytes = 0;
    int maxDepth = 0;  // arrays and objects open at once; a flat object is 1
};

// What content files may be. The largest file the game ships is a scene of
// about 200 KB that nests some 20 deep, so these leave authors room while
// a runaway export is stopped at once.
inline constexpr size_t kMaxContentFileBytes = size_t{8} << 20;
inline constexpr JsonLimits kContentJsonLimits{kMaxContentFileBytes, 64};

// The file's bytes when it holds at most maxBytes; otherwise nullopt with
// `error` saying why ("no such file", "is larger than the 8388608 bytes
// allowed", ...). It never reads more than one byte past the limit, so a
// device or a pipe that never ends (/dev/zero) is refused quickly.
std::optional<std::string> ReadFileWithin(const std::filesystem::path& path, size_t maxBytes,
                                          std::string& error);

// The byte offset of the first bracket that opens more than maxDepth arrays
// and objects at once (counting outside strings); nullopt when none does.
std::optional<size_t> FindTooDeep(std::string_view text, int maxDepth);

// Parses text within the limits. Too many bytes, too deep (with line and
// column), a syntax error or a number beyond the double range (line and
// column) return nullopt with one error naming `file`. A member name given
// twice in one object is an error with its JSON pointer, but the value is
// still returned with the first of the two, so a reader that can go on
// loses no more than the repeat; a reader that must refuse anything wrong
// checks whether errors were added.
std::optional<nlohmann::json> ParseJsonWithin(std::string_view text, const std::string& file,
                                              const JsonLimits& limits, std::vector<ContentError>& errors);

// Reads `path` within limits.maxBytes and parses it; errors name `file`.
std::optional<nlohmann::json> ReadJsonFileWithin(const std::filesystem::path& path, const std::string& file,
                                                 const JsonLimits& limits, std::vector<ContentError>& errors);

// A key as one step of a JSON pointer ("~" and "/" escaped).
std::string JsonPointerToken(std::string_view key);

}  // namespace engine
