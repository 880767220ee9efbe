// The level and chapter catalogue of the store.
#include <exception>

#include "engine/log/log.h"
#include "progress/comma_list.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"
#include "progress/remote_values.h"

namespace {

constexpr std::string_view kLevelListKey = "LEVEL_LIST_112";

// The level list is one map per normal level; an entry that is no number
// cannot stand for a level, so it is dropped rather than guessed.
std::vector<int> ParseLevelList(std::string_view text, std::string_view source) {
    std::vector<int> maps;
    const std::vector<std::string_view> pieces = SplitCommaList(text);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (std::optional<int> map = ParseListEntry(pieces[i]))
            maps.push_back(*map);
        else
            engine::log::Warning("catalogue: entry {} of {} is \"{}\", not a map number; left out", i, source,
                                 pieces[i]);
    }
    return maps;
}

}  // namespace

void PrefManager::LoadData() {
    if (dataLoaded) return;
    dataLoaded = true;
    GetLevelDes();
    rateApp = HasKey("FirstRate");
    CurrentMode = GameMode::Normal;
    procChapter = {};
    SetMissNoti();

    if (chapterReq.size() < levelChapters.size())
        engine::log::Error(
            "PrefManager: chapterReq has {} entries for {} chapters; a chapter without one stays locked",
            chapterReq.size(), levelChapters.size());

    if (HasKey("ChapterUnlocked")) {
        LoadChapterList("ChapterUnlocked", chapterUnlocked, false);
        SaveChapterUnlocked();
    } else {
        for (size_t i = 0; i < levelChapters.size(); ++i)
            chapterUnlocked.push_back(i < chapterReq.size() && chapterReq[i] <= 0 ? 1 : 0);
    }

    if (HasKey("Chapter")) {
        LoadChapterList("Chapter", procChapter, true);
        SaturateProgress("Chapter", procChapter);
        SaveChapterProcess();
    } else {
        procChapter.assign(levelChapters.size(), 0);
    }

    if (HasKey("CurrentChapter")) {
        LoadChapterList("CurrentChapter", curProcChapter, true);
        SaturateProgress("CurrentChapter", curProcChapter);
        SaveCurrentChapterProcess();
    } else {
        curProcChapter.assign(levelChapters.size(), 0);
    }
}

void PrefManager::LoadChapterList(std::string_view key, std::vector<int>& list, bool logStored) {
    const std::string stored = GetString(key, "");
    if (logStored) engine::log::Info("{}", stored);
    for (int value : ReadStoredList(stored, key, false)) list.push_back(value);
    PadToChapters(list);
}

// The next win adds one to a step; from past the most a count holds that
// would overflow.
void PrefManager::SaturateProgress(std::string_view key, std::vector<int>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] <= kMaxCount) continue;
        engine::log::Warning("store: entry {} of \"{}\" holds {}, past the most a count holds; read as {}", i,
                             key, list[i], kMaxCount);
        list[i] = kMaxCount;
    }
}

// A list stored before chapters were added grows to cover them; a longer
// one is kept whole.
void PrefManager::PadToChapters(std::vector<int>& list) const {
    if (list.size() < levelChapters.size()) list.resize(levelChapters.size(), 0);
}

std::string PrefManager::ReadLevelList() const {
    ProgressHub* hub = Hub();
    RemoteValues* remote = hub ? hub->Remote() : nullptr;
    if (!remote) return "";
    try {
        return remote->GetString(kLevelListKey);
    } catch (const std::exception& e) {
        engine::log::Warning(
            "catalogue: the level list \"{}\" cannot be read ({}); the built-in list is used", kLevelListKey,
            e.what());
        return "";
    } catch (...) {
        engine::log::Warning("catalogue: the level list \"{}\" cannot be read; the built-in list is used",
                             kLevelListKey);
        return "";
    }
}

void PrefManager::GetLevelDes() {
    if (getLevels) return;
    getLevels = true;
    levelDes.clear();

    const std::string remote = ReadLevelList();
    if (!remote.empty()) {
        levelDes = ParseLevelList(remote, std::string("\"") + std::string(kLevelListKey) + "\"");
        if (levelDes.empty())
            engine::log::Warning("catalogue: the level list \"{}\" names no map; the built-in list is used",
                                 kLevelListKey);
    }
    if (levelDes.empty()) levelDes = ParseLevelList(defMap, "defMap");

    // Levels 1 and 2 always play their own maps; the rest of the table is cut
    // in two halves that take turns filling the random pool.
    listRan1.clear();
    listRan2.clear();
    const size_t half = levelDes.size() / 2;
    for (size_t k = 2; k < levelDes.size(); ++k) (k < half ? listRan1 : listRan2).push_back(levelDes[k]);

    listCur = ReadStoredList(GetString("GetCurList", ""), "GetCurList", true);
    CheckNewListLevel();
}

void PrefManager::CheckNewListLevel() {
    if (listCur.empty()) {
        const bool secondHalf = CurListTier() == 1;
        SetCurListTier(secondHalf ? 2 : 1);
        const std::vector<int>& due = secondHalf ? listRan2 : listRan1;
        const std::vector<int>& other = secondHalf ? listRan1 : listRan2;
        // A short table leaves a half empty (three entries give no first
        // half); the pool then takes the other half, and a table with
        // nothing past its first two entries gives the whole table.
        if (!due.empty())
            listCur = due;
        else if (!other.empty())
            listCur = other;
        else
            listCur = levelDes;
        if (listCur.empty())
            engine::log::Warning("catalogue: the level-to-map table is empty; no map to draw from");
    }
    SetString("GetCurList", JoinCommaList(listCur));
}

std::optional<int> PrefManager::DrawFromPool(engine::Random& random) {
    if (listCur.empty()) CheckNewListLevel();
    if (listCur.empty()) return std::nullopt;
    const int index = random.Range(0, static_cast<int>(listCur.size()));
    const int map = listCur[static_cast<size_t>(index)];
    listCur.erase(listCur.begin() + index);
    return map;
}

std::string PrefManager::NumToName(int i) const {
    const LevelChapter* chapter = FindChapterByNum(i);
    return chapter ? chapter->name : std::string();
}

std::string PrefManager::LevelTextKey(int mapNo, bool chapterMode, int chapter) const {
    if (!chapterMode) return std::to_string(mapNo);
    return NumToName(chapter) + " " + std::to_string(mapNo);
}

const LevelChapter* PrefManager::FindChapterByNum(int i) const {
    if (i < 0 || i >= maxChapter()) {
        engine::log::Warning("catalogue: there is no chapter {}; {} chapters are known", i, maxChapter());
        return nullptr;
    }
    return &levelChapters[static_cast<size_t>(i)];
}

int PrefManager::NameToNum(std::string_view name) const {
    for (size_t i = 0; i < levelChapters.size(); ++i)
        if (levelChapters[i].name == name) return static_cast<int>(i);
    return -1;
}
