/*
 * Turns the JSON language files into rows of one key and its texts, and finds a row by key and a
 * text by language. LoadTextTable reads a file and passes it to ParseTextTable, which adds
 * problems to the caller's error list and keeps whatever rows are usable. Parsing and lookup both
 * place texts by position in kLanguages, so its order ties them together.
 */
#include "progress/text_table.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/content/json_file.h"
#include "engine/content/json_read.h"
#include "engine/core/field_codec.h"

namespace {

// Changes ASCII letters only; the bytes of UTF-8 characters pass through unchanged, whatever the
// locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// The distance from the start of kLanguages is the index into texts, so FindLanguage must return a
// pointer into that same array: its third entry gives texts[2].
const std::string& MapLanguage::Column(int lang) const {
    const LanguageInfo* language = FindLanguage(lang);
    return texts[language ? static_cast<size_t>(language - kLanguages.data()) : 0];
}

// Scans in file order, so of two rows with the same key the later one is never found. The pointer
// refers into ListMap and dangles once the vector grows or goes away.
const MapLanguage* ListMapLanguage::Find(std::string_view word) const {
    for (const MapLanguage& row : ListMap)
        if (SameIgnoringCase(row.Level, word)) return &row;
    return nullptr;
}

ListMapLanguage ParseTextTable(const nlohmann::json& json, const std::string& file,
                               std::vector<engine::ContentError>& errors) {
    ListMapLanguage table;
    auto fail = [&](std::string pointer, std::string message) {
        errors.push_back({file, std::move(pointer), std::move(message)});
    };
    if (!json.is_object()) {
        fail("", "expected an object with the member \"ListMap\", got " + engine::DescribeJson(json));
        return table;
    }
    // An unknown member is only reported; parsing goes on with the rows.
    for (const auto& [key, value] : json.items())
        if (key != "ListMap")
            fail("/" + engine::JsonPointerToken(key), "unknown member; a text table holds only \"ListMap\"");
    auto rows = json.find("ListMap");
    if (rows == json.end()) {
        fail("", "the member \"ListMap\" is missing");
        return table;
    }
    if (!rows->is_array()) {
        fail("/ListMap", "expected an array of rows, got " + engine::DescribeJson(*rows));
        return table;
    }
    for (size_t i = 0; i < rows->size(); ++i) {
        const nlohmann::json& row = (*rows)[i];
        const std::string at = "/ListMap/" + std::to_string(i);
        if (!row.is_object()) {
            fail(at, "expected a row object, got " + engine::DescribeJson(row));
            continue;
        }
        auto level = row.find("Level");
        if (level == row.end() || !level->is_string()) {
            // A missing key has no value to point at, so the error names the row, as in
            // /ListMap/4; a key of the wrong type is named itself, /ListMap/4/Level.
            fail(level == row.end() ? at : at + "/Level",
                 level == row.end() ? "the row has no \"Level\" key; it is left out"
                                    : "expected the key as a string, got " + engine::DescribeJson(*level) +
                                          "; the row is left out");
            continue;
        }
        MapLanguage entry;
        entry.Level = level->get<std::string>();
        for (size_t l = 0; l < kLanguages.size(); ++l) {
            const std::string name(kLanguages[l].column);
            auto cell = row.find(name);
            if (cell == row.end()) {
                // The row is kept and this text stays empty, so one gap does not cost the other
                // languages.
                fail(at, std::string("the row \"") + entry.Level + "\" has no \"" + name + "\" text");
            } else if (!cell->is_string()) {
                fail(at + "/" + name, "expected a string, got " + engine::DescribeJson(*cell));
            } else {
                entry.texts[l] = cell->get<std::string>();
            }
        }
        // The loop above finds missing columns, this one surplus members. A misspelt "Frnch" is
        // therefore reported twice: "French" as missing and "Frnch" as unknown.
        for (const auto& [key, value] : row.items()) {
            bool known = key == "Level";
            for (const LanguageInfo& language : kLanguages) known = known || key == language.column;
            if (!known)
                fail(at + "/" + engine::JsonPointerToken(key),
                     "unknown member; not a language of the text tables");
        }
        table.ListMap.push_back(std::move(entry));
    }
    return table;
}

ListMapLanguage LoadTextTable(const std::filesystem::path& contentRoot, const std::filesystem::path& file,
                              std::vector<engine::ContentError>& errors) {
    std::optional<nlohmann::json> json = engine::ReadJsonFile(contentRoot, file, errors);
    if (!json) return {};
    return ParseTextTable(*json, file.generic_string(), errors);
}
