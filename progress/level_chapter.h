#pragma once
// One chapter, and the file the chapters are authored in. A chapter's
// number everywhere in the game is its place in the file, from 0.
//
// File format (content/chapters/chapters.json):
//   { "chapters": [
//       { "name": "Halloween", "ChapImage": "sprites/chapters/halloween.png",
//         "iconChap": "sprites/chapters/halloween_icon.png", "TotalLevel": 5,
//         "isSpecial": false, "levelChapterReq": [] } ] }
// "name" is required; the rest default to none, 0, false and []. Pictures are
// paths under the content root and must exist. A bad value is reported with
// the file and its JSON pointer and takes its default, but the chapter keeps
// its place so stored progress still lines up with the right chapter.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/content_error.h"

struct LevelChapter {
    std::string name;             // key of its title and prefix of its level texts
    engine::AssetPath ChapImage;  // chapter picture
    engine::AssetPath iconChap;   // chapter icon
    int TotalLevel = 0;
    bool isSpecial = false;            // authored; nothing reads it
    std::vector<int> levelChapterReq;  // per-step normal-level requirements of the seasonal chapter
    // The map each step plays, in step order. A chapter without a list plays
    // the map of the player's normal level at every step.
    std::vector<int> maps;
};

std::vector<LevelChapter> LoadLevelChapters(const std::filesystem::path& contentRoot,
                                            const std::filesystem::path& file,
                                            std::vector<engine::ContentError>& errors);
