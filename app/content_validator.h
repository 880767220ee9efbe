#pragma once
// `rubout validate`: loads all content the way the game does (templates,
// both scenes, text tables, chapters, configs), then checks what only the
// whole game can tell: every level-list name and the maps the level tables
// can name, each map's level data against the scene's check-box grid, the
// parts each kind of map needs, recorded strokes, and an instruction text
// for every map. Problems read "file: at /pointer: message".
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <vector>

#include "engine/core/content_error.h"

namespace rubout::app {

struct ValidateOptions {
    std::filesystem::path contentRoot;
    uint64_t seed = 1;
    // Lay every table text out in its labels: the one check that loads every
    // font of every language, most of validate's memory (over 200 MB here).
    // Replaying strokes needs none of it.
    bool textFit = true;
};

std::vector<engine::ContentError> ValidateContent(const ValidateOptions& options);

// Prints the problems (or that there are none); 0 when clean, 2 otherwise.
int Validate(const ValidateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rubout::app
