#pragma once
// The languages the game speaks, one row each. Everything that knows the
// languages reads this table: the stored "Lang" numbers, the column of each
// text table, the device locale that picks it, the font it is drawn with,
// and the text-table checker (tools/text/check_tables.py reads the columns
// from here). A new language is one row here, an entry in engine::TextLanguage
// for its shaping, and its column in the four tables.
#include <array>
#include <string_view>

#include "progress/language_names.h"

struct LanguageInfo {
    LanguageName name;        // the stored "Lang" value
    std::string_view column;  // its member in every row of the text tables
    std::string_view code;    // the ISO 639-1 code of the device locale that chooses it
    bool ownFont;             // drawn with the second font of the chain (its marks need it)
};

inline constexpr std::array<LanguageInfo, 11> kLanguages{{
    {LanguageName::English, "English", "en", false},
    {LanguageName::Chinese, "Chinese", "zh", false},
    {LanguageName::Russian, "Russian", "ru", false},
    {LanguageName::Portuguese, "Portuguese", "pt", false},
    {LanguageName::Arabic, "Arabic", "ar", false},
    {LanguageName::Greek, "Greek", "el", false},
    {LanguageName::Spanish, "Spanish", "es", false},
    {LanguageName::Korean, "Korean", "ko", false},
    {LanguageName::Japanese, "Japanese", "ja", false},
    {LanguageName::French, "French", "fr", false},
    {LanguageName::Vietnamese, "Vietnamese", "vi", true},
}};

// The stored numbers run from 1 without gaps, in the table's order.
constexpr bool LanguagesNumberedInOrder() {
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (static_cast<size_t>(kLanguages[i].name) != i + 1) return false;
    return true;
}
static_assert(LanguagesNumberedInOrder());

// The row of a stored "Lang" value; null outside the table.
constexpr const LanguageInfo* FindLanguage(int stored) {
    if (stored < 1 || stored > static_cast<int>(kLanguages.size())) return nullptr;
    return &kLanguages[static_cast<size_t>(stored - 1)];
}
