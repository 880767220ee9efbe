#pragma once
// Which of the store's fonts a label uses. One font does not cover every
// script: the first serves all languages but Vietnamese, the second (when
// there is one) Vietnamese, and the third (when there is one) the HUD of
// seasonal levels.
#include <cstddef>

#include "progress/language_names.h"

// An index into a list of fontCount fonts; 0 when the list is empty too, so
// callers check that there is a font at all.
size_t FontIndexFor(LanguageName language, bool isSpecialHud, size_t fontCount);
