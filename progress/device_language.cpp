/*
 * Picks a locale string from the environment and maps its language part to a row of the language
 * table, with English as the fallback.
 */
#include "progress/device_language.h"

#include "progress/languages.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    // A variable set to an empty string counts as unset, so the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = lookup(name); value && *value) return value;
    return "";
}

LanguageName LanguageFromLocale(std::string_view locale) {
    // "PT-br" is cut at the hyphen and lowered to "pt"; with no separator, end is npos and substr
    // takes the whole text.
    size_t end = locale.find_first_of("_-.@");
    std::string language;
    for (char c : locale.substr(0, end)) language += Lower(c);
    // What follows the language: a territory or script changes Chinese only.
    const bool qualified = end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-');

    for (const LanguageInfo& row : kLanguages) {
        if (language != row.code) continue;
        if (row.name == LanguageName::Chinese && qualified) return LanguageName::English;
        return row.name;
    }
    return LanguageName::English;
}
