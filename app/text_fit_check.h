#pragma once
// Part of `rubout validate`: every label of the loaded scenes that shows a
// text from the text tables is laid out with each text it can show, in each
// of the eleven languages, in its own box, with the fonts the game gives it
// and its best-fit rules, on the reference screen (one pixel a canvas
// unit). A text that spills over its box is a problem at the label's Text
// component in its scene file, naming the label, the key and the language.
//
// Which texts a label can show follows the game: a LanguageUpdate label
// its key; the HUD's level label and instruction every row of the level and
// chapter tables; the chapter screens' titles every row of the title table;
// numbered labels ("Level 12") their word with the widest number they meet.
// A best-fit label that shows no table text is checked with its own text.
#include <filesystem>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {
class World;
}

namespace rubout::app {

// `world` has the game scene loaded and the store created.
void CheckTextFit(const engine::World& world, const std::filesystem::path& contentRoot,
                  std::vector<engine::ContentError>& problems);

}  // namespace rubout::app
