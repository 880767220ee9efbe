/*
 * Maps language and HUD kind to a font index; Vietnamese outranks the seasonal HUD.
 */
#include "progress/font_choice.h"

size_t FontIndexFor(LanguageName language, bool isSpecialHud, size_t fontCount) {
    if (language == LanguageName::Vietnamese && fontCount > 1) return 1;
    if (isSpecialHud && fontCount > 2) return 2;
    return 0;
}
