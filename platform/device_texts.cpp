/*
 * Loads a table of texts by key and language and looks them up with a fallback to English. Load
 * fills the table and reports bad entries without stopping at them, SetLanguage picks the column
 * Get tries first, and LocaleLanguage derives a code from the environment that suits SetLanguage.
 * Codes are cut to the lower-case part before any region or encoding.
 */
#include "platform/device_texts.h"

#include <cstdlib>

#include "engine/content/json_read.h"

namespace platform {

namespace {

// The two letters of the language, lower case: "pt-BR" and "pt_BR.UTF-8"
// are both "pt".
std::string LanguagePart(std::string_view code) {
    std::string out;
    for (char c : code) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

}  // namespace

DeviceTexts DeviceTexts::Load(const std::filesystem::path& file, const std::string& label,
                              std::vector<engine::ContentError>& errors) {
    DeviceTexts t;
    auto doc = engine::ReadJsonFileWithin(file, label, engine::kContentJsonLimits, errors);
    if (!doc) return t;
    if (!doc->is_object()) {
        errors.push_back({label, "", "expected an object of text keys"});
        return t;
    }
    for (const auto& [key, row] : doc->items()) {
        // A row without "en" is left out whole, since Get relies on English as its fallback.
        if (!row.is_object() || !row.contains("en")) {
            errors.push_back({label, "/" + engine::JsonPointerToken(key), "expected an object with \"en\""});
            continue;
        }
        for (const auto& [lang, text] : row.items()) {
            if (!text.is_string()) {
                errors.push_back({label,
                                  "/" + engine::JsonPointerToken(key) + "/" + engine::JsonPointerToken(lang),
                                  "expected a text"});
                continue;
            }
            // Language names are stored as spelled, while SetLanguage looks for a lower-case code
            // without region, so a column must be named "pt" to serve "pt-BR".
            t.texts[key][lang] = text.get<std::string>();
        }
    }
    return t;
}

void DeviceTexts::SetLanguage(std::string_view code) {
    language = LanguagePart(code);
    if (language.empty()) language = "en";
}

std::string DeviceTexts::Get(const std::string& key) const {
    auto row = texts.find(key);
    if (row == texts.end()) return key;
    if (auto it = row->second.find(language); it != row->second.end()) return it->second;
    if (auto it = row->second.find("en"); it != row->second.end()) return it->second;
    return key;
}

std::string LocaleLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // "C" and "POSIX" name no language, so the next variable is tried, as for an unset or
        // empty one.
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") {
            std::string code = LanguagePart(value);
            if (!code.empty()) return code;
        }
    }
    return "en";
}

}  // namespace platform
