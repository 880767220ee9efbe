#pragma once
// A small bidirectional algorithm, enough for the game's labels: the
// paragraph takes the direction of its first letter; numbers take the
// direction of the letters before them (so "Level 12" stays left to right
// and the digits of an Arabic sentence read left to right inside it);
// spaces and punctuation between two runs of one direction join them and
// otherwise follow the paragraph. No embeddings, isolates or mirroring.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/text/script.h"

namespace engine {

// Levels (even: left to right) for one paragraph, one per code point.
// Returns the paragraph's own level: 0, or 1 when it runs right to left.
int ResolveBidiLevels(std::span<const char32_t> paragraph, std::vector<uint8_t>& levels);
// The same, classifying into `types`, kept by a caller that resolves often.
int ResolveBidiLevels(std::span<const char32_t> paragraph, std::vector<uint8_t>& levels,
                      std::vector<BidiType>& types);

// The visual order, left to right, of items (runs of one line) with these
// levels: from the highest level down to the lowest odd one, every stretch
// at that level or above is reversed.
void VisualOrder(std::span<const uint8_t> levels, std::vector<size_t>& order);

}  // namespace engine
