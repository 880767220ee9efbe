/*
 * Checks a map's comma-separated lists and turns such text into numbers. The check gathers a
 * message for each problem instead of stopping at the first; the reader reports nothing and puts 0
 * where an entry does not parse, so later values keep their positions.
 */
#include "level/level_data_check.h"

#include <fmt/format.h>

#include <optional>

#include "level/map.h"
#include "progress/comma_list.h"

namespace {

void CheckList(std::string_view field, std::string_view text, size_t boxCount,
               std::vector<std::string>& problems) {
    // An empty list passes here; CheckLevelData itself insists that dataMapWin is filled.
    if (text.empty()) return;
    const std::vector<std::string_view> pieces = SplitCommaList(text);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!ParseListEntry(pieces[i]))
            problems.push_back(fmt::format("{}: entry {} is not a number", field, i));
    // Only a shortage is reported: 9 entries for 10 boxes is a problem, 11 is not.
    if (pieces.size() < boxCount)
        problems.push_back(fmt::format("{}: {} entries for {} boxes", field, pieces.size(), boxCount));
}

}  // namespace

std::vector<std::string> CheckLevelData(const Map& map, size_t boxCount) {
    std::vector<std::string> problems;
    // A story step is answered with buttons; its lists are never read.
    if (map.gamePlay == GamePlay::Story) return problems;
    if (map.dataMapWin.empty()) problems.push_back("dataMapWin: empty on a map that is not a story step");
    CheckList("dataMapWin", map.dataMapWin, boxCount, problems);
    CheckList("dataMapLose", map.dataMapLose, boxCount, problems);
    CheckList("dataCap", map.dataCap, boxCount, problems);
    return problems;
}

std::vector<int> ReadLevelData(std::string_view text) {
    std::vector<int> values;
    for (std::string_view piece : SplitCommaList(text)) values.push_back(ParseListEntry(piece).value_or(0));
    return values;
}
