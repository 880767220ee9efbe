#pragma once
// The limits a map's level data lists must keep: every map that is not a
// story step carries a win pattern, every entry is a number, and a list that
// is not empty has an entry for every check box. Breaking them is an
// authoring mistake; the game reads what it can and goes on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Map;

// One message per problem, each starting with the field's name, e.g.
// "dataMapWin: 3 entries for 40 boxes", "dataCap: entry 5 is not a number".
std::vector<std::string> CheckLevelData(const Map& map, size_t boxCount);

// A level data list as the game plays it: an entry that is not a number
// reads as 0; "" is the empty list.
std::vector<int> ReadLevelData(std::string_view text);
