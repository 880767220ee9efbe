/*
 * Finds the locale string in the environment and maps a locale to a language. LanguageFromLocale
 * cuts off the language part, lowers it and searches a table, with English for whatever is not
 * listed.
 */
#include "progress/device_language.h"

#include <array>
#include <utility>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    // An empty variable counts as unset: LC_ALL="" with LANG="fr_FR" gives "fr_FR".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = lookup(name); value && *value) return value;
    return "";
}

LanguageName LanguageFromLocale(std::string_view locale) {
    // The first separator decides: in "zh.UTF-8" it is the dot, so the later hyphen does not count
    // as a script. With no separator, end is npos and substr takes the whole string.
    size_t end = locale.find_first_of("_-.@");
    std::string language;
    for (char c : locale.substr(0, end)) language += Lower(c);
    // What follows the language: a territory or script changes Chinese only.
    const bool qualified = end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-');

    static constexpr std::array<std::pair<std::string_view, LanguageName>, 10> kColumns{{
        {"ar", LanguageName::Arabic},
        {"zh", LanguageName::Chinese},
        {"fr", LanguageName::French},
        {"el", LanguageName::Greek},
        {"ja", LanguageName::Japanese},
        {"ko", LanguageName::Korean},
        {"pt", LanguageName::Portuguese},
        {"ru", LanguageName::Russian},
        {"es", LanguageName::Spanish},
        {"vi", LanguageName::Vietnamese},
    }};
    for (const auto& [code, name] : kColumns) {
        if (language != code) continue;
        if (name == LanguageName::Chinese && qualified) return LanguageName::English;
        return name;
    }
    return LanguageName::English;
}
