/*
 * Turns a label's language into a CJK region code; Auto gives the empty string too, leaving the
 * choice to the caller.
 */
#include "engine/text/text_language.h"

namespace engine {

std::string_view CjkRegion(TextLanguage language) {
    switch (language) {
        case TextLanguage::Japanese:
            return "JP";
        case TextLanguage::Korean:
            return "KR";
        case TextLanguage::Chinese:
            return "SC";
        default:
            return "";
    }
}

}  // namespace engine
