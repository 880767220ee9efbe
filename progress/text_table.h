#pragma once
// The text tables: one row per key, one text per language.
//
// File format (content/text/lang_*.json):
//   { "ListMap": [ { "Level": "Play", "English": "Play", "Chinese": "...",
//                    "Russian": "...", "Portuguese": "...", "Arabic": "...",
//                    "Greek": "...", "Spanish": "...", "Korean": "...",
//                    "Japanese": "...", "French": "...", "Vietnamese": "..." } ] }
// Every member is a string. A row without a string "Level" is left out; a
// missing or non-string language member is an empty text. Each problem is
// reported with the file and the JSON pointer of the value.
#include <array>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "progress/languages.h"

struct MapLanguage {
    std::string Level;  // the key
    // One text per language, in the order of kLanguages (languages.h).
    std::array<std::string, kLanguages.size()> texts;

    // The column for a stored "Lang" value: the language's own, anything
    // outside the table English. An empty cell stays empty.
    const std::string& Column(int lang) const;
};

struct ListMapLanguage {
    std::vector<MapLanguage> ListMap;  // file order

    // The first row whose key equals `word`, ignoring ASCII case; null when none.
    const MapLanguage* Find(std::string_view word) const;
};

ListMapLanguage ParseTextTable(const nlohmann::json& json, const std::string& file,
                               std::vector<engine::ContentError>& errors);
// Reads <contentRoot>/<file>; a file that cannot be read or parsed gives an
// empty table and its error.
ListMapLanguage LoadTextTable(const std::filesystem::path& contentRoot, const std::filesystem::path& file,
                              std::vector<engine::ContentError>& errors);
