#pragma once
// A map file as the designer's tools change it: read whole, one part
// replaced, written back in the layout the content keeps (one-space
// indent, members in their order, non-ASCII escaped), so that everything
// the tool did not touch comes back byte for byte. Writes go to a file
// beside it and are renamed over it, so a crash never leaves half a map.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace rubout::app {

// One stroke to keep with the map.
struct StrokeRecord {
    std::vector<engine::Vec2> points;  // reference-screen pixels
    float seconds = 0.6f;
    int order = 0;
};

// The text the content keeps a JSON document in.
std::string MapFileText(const nlohmann::ordered_json& document);

// Writes `text` to `file` through a temporary file in the same folder;
// the problem when it could not.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& file, const std::string& text);

// Replaces, under the map's root object, the recorded strokes of `check`
// (and, for ordinary strokes, of `outcome`) with `strokes`, each on an
// inactive child of its own named `name` (numbered when there are
// several). The problem when the document is not a map.
std::optional<std::string> ReplaceStrokes(nlohmann::ordered_json& document, const std::string& check,
                                          const std::string& outcome,
                                          const std::vector<StrokeRecord>& strokes, const std::string& name);

}  // namespace rubout::app
