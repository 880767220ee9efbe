/*
 * Chooses a font index; a language with its own font wins over the seasonal HUD.
 */
#include "progress/font_choice.h"

#include "progress/languages.h"

size_t FontIndexFor(LanguageName language, bool isSpecialHud, size_t fontCount) {
    const LanguageInfo* row = FindLanguage(static_cast<int>(language));
    if (row && row->ownFont && fontCount > 1) return 1;
    if (isSpecialHud && fontCount > 2) return 2;
    return 0;
}
