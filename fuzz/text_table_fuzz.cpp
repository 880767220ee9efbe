// Text tables are content files an author edits by hand: any text must give
// a table and errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/json_file.h"
#include "engine/core/content_error.h"
#include "progress/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ContentError> errors;
    // Read as the game reads the file, bounds and repeated members included:
    // a refusal says why, and a repeat is reported while the rest still reads.
    std::optional<nlohmann::json> json = engine::ParseJson(text, "fuzz.json", errors);
    if (!json && errors.empty()) __builtin_trap();
    if (!json) return 0;
    ListMapLanguage table = ParseTextTable(*json, "fuzz.json", errors);
    // Every row that made it in must answer lookups and every column.
    for (const MapLanguage& row : table.ListMap) {
        if (table.Find(row.Level) == nullptr) __builtin_trap();
        for (int lang = -1; lang <= 12; ++lang) (void)row.Column(lang);
    }
    (void)table.Find("");
    for (const auto& e : errors) (void)e.ToString();
    return 0;
}
