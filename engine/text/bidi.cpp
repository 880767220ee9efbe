/*
 * Assigns direction levels to the code points of one paragraph, and turns the levels of runs into
 * drawing order. The resolver classifies into one type array and rewrites it in place, so the
 * order of the passes matters: marks copy their base first, numbers absorb their punctuation next,
 * and neutrals are settled last, when their neighbours are final. The reordering function shares
 * no state with it and works on whatever levels it is given.
 */
#include "engine/text/bidi.h"

#include <algorithm>

#include "engine/text/script.h"

namespace engine {

int ResolveBidiLevels(std::span<const char32_t> text, std::vector<uint8_t>& levels) {
    std::vector<BidiType> types;
    return ResolveBidiLevels(text, levels, types);
}

int ResolveBidiLevels(std::span<const char32_t> text, std::vector<uint8_t>& levels,
                      std::vector<BidiType>& t) {
    size_t n = text.size();
    t.resize(n);
    // With no letter at all, as in "123", the base stays 0 and the paragraph runs left to right.
    int base = 0;
    bool baseFound = false;
    for (size_t i = 0; i < n; ++i) {
        t[i] = BidiTypeOf(text[i]);
        if (!baseFound && (t[i] == BidiType::L || t[i] == BidiType::R)) {
            base = t[i] == BidiType::R ? 1 : 0;
            baseFound = true;
        }
    }
    BidiType sos = base ? BidiType::R : BidiType::L;
    // A mark is what it sits on.
    for (size_t i = 0; i < n; ++i)
        if (t[i] == BidiType::Mark) t[i] = i > 0 ? t[i - 1] : BidiType::Neutral;
    // One separator between two numbers is part of them: "1,000", "3.5".
    for (size_t i = 1; i + 1 < n; ++i)
        if (t[i] == BidiType::Neutral && IsNumberSeparator(text[i]) && t[i - 1] == BidiType::Number &&
            t[i + 1] == BidiType::Number)
            t[i] = BidiType::Number;
    // Signs next to a number go with it: "50%", "$5".
    for (size_t i = 0; i < n; ++i) {
        if (t[i] != BidiType::Number) continue;
        // The test j-- > 0 compares before it decrements, so the unsigned index cannot wrap when
        // the number opens the text.
        for (size_t j = i; j-- > 0 && t[j] == BidiType::Neutral && IsNumberAffix(text[j]);)
            t[j] = BidiType::Number;
        for (size_t j = i + 1; j < n && t[j] == BidiType::Neutral && IsNumberAffix(text[j]); ++j)
            t[j] = BidiType::Number;
    }
    // A number after left-to-right letters (or at the start of a
    // left-to-right paragraph) is simply left to right.
    BidiType strong = sos;
    // Numbers that follow right-to-left letters keep their type here and end at level 2 below.
    for (size_t i = 0; i < n; ++i) {
        if (t[i] == BidiType::L || t[i] == BidiType::R)
            strong = t[i];
        else if (t[i] == BidiType::Number && strong == BidiType::L)
            t[i] = BidiType::L;
    }
    // Neutrals between two of one direction take it; otherwise the paragraph's.
    // Numbers count as right to left here.
    auto direction = [](BidiType x) { return x == BidiType::L ? BidiType::L : BidiType::R; };
    for (size_t i = 0; i < n;) {
        if (t[i] != BidiType::Neutral) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && t[j] == BidiType::Neutral) ++j;
        BidiType before = i > 0 ? direction(t[i - 1]) : sos;
        BidiType after = j < n ? direction(t[j]) : sos;
        // At a boundary of directions the paragraph decides: in a left-to-right paragraph, the
        // space between a Latin and an Arabic word becomes L.
        BidiType resolved = before == after ? before : sos;
        for (size_t k = i; k < j; ++k) t[k] = resolved;
        i = j;
    }
    levels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        switch (t[i]) {
            case BidiType::L:
                // Inside a right-to-left paragraph, Latin text needs an even level above the
                // paragraph's 1, hence 2.
                levels[i] = static_cast<uint8_t>(base == 0 ? 0 : 2);
                break;
            case BidiType::R:
                levels[i] = 1;
                break;
            default:
                levels[i] = 2;
                break;  // numbers after right-to-left letters
        }
    }
    return base;
}

void VisualOrder(std::span<const uint8_t> levels, std::vector<size_t>& order) {
    order.resize(levels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (levels.empty()) return;
    uint8_t highest = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t l : levels)
        if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
    // With no odd level the highest is even, so this lies one above it and the loop below never
    // runs, leaving logical order.
    if (lowestOdd == 255) lowestOdd = static_cast<uint8_t>(highest % 2 ? highest : highest + 1);
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            // Levels {1, 2, 2} give order 0,2,1 after level 2 and 1,2,0 after level 1: the level 2
            // items keep their reading order, left of the first.
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

}  // namespace engine
