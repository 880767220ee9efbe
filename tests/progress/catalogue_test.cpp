// The level-to-map table, the random pool and the chapter lists.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "progress/comma_list.h"
#include "progress/remote_values.h"
#include "progress_test_support.h"

namespace progress_test {
namespace {

using engine::log::Level;
using Ints = std::vector<int>;

// Remote configuration as the services layer will answer it: a value when
// one is set, the format error otherwise.
class FakeRemote : public RemoteValues {
  public:
    // Unset and empty are two different cases here: nullopt makes GetString throw, while an
    // engaged empty string is returned as a real answer.
    std::optional<std::string> levelList;
    // Only this one key is ever served. Any other key throws even while levelList is set, and the
    // text of the exception is what a later case expects to find in the warning.
    std::string GetString(std::string_view key) override {
        if (key == "LEVEL_LIST_112" && levelList) return *levelList;
        throw std::invalid_argument("Key " + std::string(key) + " not exist");
    }
    // Unlike the other two getters this one cannot fail: an integer that is not set simply comes
    // back as the caller's fallback.
    int GetInt(std::string_view, int fallback) override { return fallback; }
    bool GetBool(std::string_view key) override {
        throw std::invalid_argument("Key " + std::string(key) + " not exist");
    }
};

class CatalogueTest : public ProgressTest {
  protected:
    // The remote list and the hub are set up before LoadData, which picks the list to use. Leaving
    // remoteList out makes the key throw, so the table then comes from defMap. Callers that loop
    // over cases call NewWorld first; this helper does not.
    PrefManager* Load(const std::string& defMap, std::optional<std::string> remoteList = std::nullopt) {
        remote.levelList = std::move(remoteList);
        hub->SetRemoteValues(&remote);
        PrefManager* pref = MakeStore([&](PrefManager& p) { p.defMap = defMap; });
        pref->LoadData();
        return pref;
    }
    // Stands for a restart of the game: the world is new, but the stored values and
    // remote.levelList stay as they were. Pointers from before the call belong to the old world,
    // so use the one returned here.
    PrefManager* Reload(const std::string& defMap) {
        NewWorld();
        hub->SetRemoteValues(&remote);
        PrefManager* pref = MakeStore([&](PrefManager& p) { p.defMap = defMap; });
        pref->LoadData();
        return pref;
    }
    // Makes one chapter for each requirement, named by its index: {0, 5} gives Chap0 and Chap1.
    // This keeps levelChapters and chapterReq the same length unless a test changes one of them
    // afterwards.
    static void AddChapters(PrefManager& p, Ints requirements) {
        for (size_t i = 0; i < requirements.size(); ++i)
            p.levelChapters.push_back(LevelChapter{.name = "Chap" + std::to_string(i), .TotalLevel = 5});
        // The move has to follow the loop, which still reads the size of requirements.
        p.chapterReq = std::move(requirements);
    }
    // Draws come in random order, so the result is sorted before it is compared. A draw that gives
    // nothing is recorded as -1, which is no map in these tables and so fails the comparison. Keep
    // count within the pool size: one draw more would start a refill and mix in maps of the next
    // half.
    Ints DrawAll(PrefManager& pref, size_t count) {
        Ints drawn;
        for (size_t i = 0; i < count; ++i) drawn.push_back(pref.DrawFromPool(world->random()).value_or(-1));
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }

    // The hub is given only the address of this object, so it lives in the fixture and not inside
    // a helper.
    FakeRemote remote;
};

// The first two entries go to neither half. With n entries the first half is positions 2 up to
// n/2, the end not included, and the second runs from n/2, or from 2 if that is larger, to the
// end. Six entries split at 3: position 2 alone, then 3 to 5. Three entries split at 1, so the
// first half is empty and the second starts at 2.
TEST_F(CatalogueTest, TheTableSplitsPastLevelTwoIntoTwoHalves) {
    struct Case {
        const char* list;
        Ints table, first, second;
    };
    const Case cases[] = {
        {"5,9,1,2,7,3", {5, 9, 1, 2, 7, 3}, {1}, {2, 7, 3}},
        {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5}, {6, 7, 8, 9, 10}},
        {"4,5,6", {4, 5, 6}, {}, {6}},
        {" 11 , 12,13 ,14", {11, 12, 13, 14}, {}, {13, 14}},
        {"8", {8}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The pool is stored between runs, so without this a case would start from the pool of the
        // case before it.
        store->DeleteAll();
        NewWorld();
        // The built-in list is empty, so the table can only have come from the remote one.
        PrefManager* pref = Load("", c.list);
        EXPECT_EQ(pref->levelDes, c.table);
        // This is the number of entries and not the highest map number: for "5,9,1,2,7,3" it is 6,
        // although map 9 is listed.
        EXPECT_EQ(pref->maxLevelMap(), static_cast<int>(c.table.size()));
        EXPECT_EQ(pref->listRan1, c.first);
        EXPECT_EQ(pref->listRan2, c.second);
    }
}

// The remote list replaces the built-in one as a whole, even when it is shorter; the two are not
// merged. A value without one usable number counts as no list.
TEST_F(CatalogueTest, TheRemoteListWinsWheneverItNamesAMap) {
    const std::string builtIn = "1,2,3,4,5,6,7,8";
    struct Case {
        const char* name;
        bool connected;
        std::optional<std::string> remoteList;
        Ints table;
        // Null means that the case does not look at warnings, not that there must be none.
        const char* warning;
    };
    // Entries are counted from 0 and empty ones take a number too. In "3,x,,4" the bad entry is
    // number 1, the empty one is passed over and 3 and 4 remain. In "a,b" nothing remains, so the
    // built-in list is used.
    const Case cases[] = {
        {"no services layer yet", false, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8}, nullptr},
        {"an empty remote value", true, "", {1, 2, 3, 4, 5, 6, 7, 8}, nullptr},
        {"a shorter remote list", true, "9,8,7", {9, 8, 7}, nullptr},
        {"a key nothing defines",
         true,
         std::nullopt,
         {1, 2, 3, 4, 5, 6, 7, 8},
         "Key LEVEL_LIST_112 not exist"},
        {"bad entries", true, "3,x,,4", {3, 4}, "entry 1 of \"LEVEL_LIST_112\" is \"x\""},
        {"nothing usable", true, "a,b", {1, 2, 3, 4, 5, 6, 7, 8}, "names no map; the built-in list is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        // Cleared for each case, so that a warning from an earlier one cannot satisfy the check
        // below.
        capture.Clear();
        NewWorld();
        remote.levelList = c.remoteList;
        // Load is not used in this test because it connects the remote values every time, and the
        // first case needs a hub that was given none.
        if (c.connected) hub->SetRemoteValues(&remote);
        PrefManager* pref = MakeStore([&](PrefManager& p) { p.defMap = builtIn; });
        pref->LoadData();
        EXPECT_EQ(pref->levelDes, c.table);
        if (c.warning) {
            EXPECT_TRUE(capture.HasFragment(Level::Warning, c.warning));
        }
    }
}

// CurListTier tells which half the latest refill took, and GetCurList holds the pool as that
// refill made it. Ten entries give the halves 3 to 5 and 6 to 10.
TEST_F(CatalogueTest, RefillsTakeTheHalvesInTurnAndAreStored) {
    PrefManager* pref = Load("1,2,3,4,5,6,7,8,9,10");
    EXPECT_EQ(store->GetInt("CurListTier"), 1) << "a fresh install starts with the first half";
    EXPECT_EQ(pref->listCur, (Ints{3, 4, 5}));
    EXPECT_EQ(store->GetString("GetCurList"), "3,4,5");

    EXPECT_EQ(DrawAll(*pref, 3), (Ints{3, 4, 5}));
    EXPECT_TRUE(pref->listCur.empty());
    EXPECT_EQ(store->GetString("GetCurList"), "3,4,5") << "draws are not written";

    // The pool was emptied just above, so this call refills it and moves on to the other half.
    pref->CheckNewListLevel();
    EXPECT_EQ(store->GetInt("CurListTier"), 2);
    EXPECT_EQ(pref->listCur, (Ints{6, 7, 8, 9, 10}));
    EXPECT_EQ(store->GetString("GetCurList"), "6,7,8,9,10");

    DrawAll(*pref, 5);
    // The refill stores all of "3,4,5" before the draw removes a map, so the stored list checked
    // below still has three entries although the pool in memory has two.
    EXPECT_EQ(pref->DrawFromPool(world->random()).has_value(), true)
        << "an empty pool refills before the draw";
    EXPECT_EQ(store->GetInt("CurListTier"), 1);
    EXPECT_EQ(store->GetString("GetCurList"), "3,4,5");
}

// Two of the three maps are drawn and then forgotten by the restart, so the player can meet them
// again. That follows from writing the pool at a refill and not at each draw.
TEST_F(CatalogueTest, AfterARestartThePoolHoldsWhatItHeldAtTheLastRefill) {
    PrefManager* pref = Load("1,2,3,4,5,6,7,8,9,10");
    pref->DrawFromPool(world->random());
    pref->DrawFromPool(world->random());
    pref = Reload("1,2,3,4,5,6,7,8,9,10");
    EXPECT_EQ(pref->listCur, (Ints{3, 4, 5}));
    // Had the load counted as a refill, the turn would have passed to the second half and this
    // would be 2.
    EXPECT_EQ(store->GetInt("CurListTier"), 1) << "a stored pool is not a refill";
}

// An empty entry is dropped and shortens the pool, while one that is not a number keeps its place
// as 0 and is warned about.
TEST_F(CatalogueTest, AStoredPoolSkipsEmptyEntriesAndReadsOthersAsZero) {
    struct Case {
        const char* stored;
        Ints pool;
        bool warns;
    };
    for (const Case& c :
         {Case{"4,,8", {4, 8}, false}, Case{"4,x,8", {4, 0, 8}, true}, Case{",7,", {7}, false}}) {
        SCOPED_TRACE(c.stored);
        store->DeleteAll();
        capture.Clear();
        // The damaged list must be in the store before Load, since LoadData is what reads it.
        store->SetString("GetCurList", c.stored);
        NewWorld();
        PrefManager* pref = Load("1,2,3,4,5,6,7,8");
        EXPECT_EQ(pref->listCur, c.pool);
        // Loading also writes the list back in its repaired form: "4,,8" becomes "4,8" and "4,x,8"
        // becomes "4,0,8".
        EXPECT_EQ(store->GetString("GetCurList"), JoinCommaList(c.pool));
        // Compared with the flag and not just expected true, so the cases with only empty entries
        // also prove that no warning is given.
        EXPECT_EQ(capture.HasFragment(Level::Warning, "\"GetCurList\""), c.warns);
    }
}

// Three entries leave the first half empty; refilling from it used to leave
// the pool empty and the draw would pick from nothing.
TEST_F(CatalogueTest, AShortTableStillFillsThePool) {
    struct Case {
        const char* table;
        Ints firstRefill, secondRefill;
    };
    // With "4,5,6" and "4,5,6,7" the first half is empty, so both refills take the second. With
    // one or two entries both halves are empty and the whole table is used instead.
    for (const Case& c : {Case{"4,5,6", {6}, {6}}, Case{"4,5,6,7", {6, 7}, {6, 7}},
                          Case{"4,5", {4, 5}, {4, 5}}, Case{"9", {9}, {9}}}) {
        SCOPED_TRACE(c.table);
        store->DeleteAll();
        NewWorld();
        PrefManager* pref = Load(c.table);
        EXPECT_EQ(pref->listCur, c.firstRefill);
        // The turn is counted by refills and not by where the maps came from: it is 1 here even
        // when the maps are those of the second half, and 2 after the next refill.
        EXPECT_EQ(store->GetInt("CurListTier"), 1);
        EXPECT_EQ(DrawAll(*pref, c.firstRefill.size()), c.firstRefill);
        pref->CheckNewListLevel();
        EXPECT_EQ(pref->listCur, c.secondRefill);
        EXPECT_EQ(store->GetInt("CurListTier"), 2);
    }
}

// With an empty table not even the whole table can fill the pool, so the draw returns no value and
// callers have to check for that.
TEST_F(CatalogueTest, AnEmptyCatalogueDrawsNothingAndSaysSo) {
    PrefManager* pref = Load("");
    EXPECT_TRUE(pref->levelDes.empty());
    EXPECT_FALSE(pref->DrawFromPool(world->random()).has_value());
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "no map to draw from"));
}

TEST_F(CatalogueTest, LoadDataRunsOncePerProcess) {
    PrefManager* pref = MakeStore([](PrefManager& p) {
        p.defMap = "1,2,3,4,5,6";
        AddChapters(p, {0, 5});
    });
    store->SetString("FirstRate", "");  // after the first run, which clears it
    // None serves as a marker: the first LoadData turns it into Normal, and the second must leave
    // it alone.
    pref->CurrentMode = GameMode::None;
    pref->LoadData();
    EXPECT_TRUE(pref->dataLoaded);
    EXPECT_TRUE(pref->getLevels);
    EXPECT_TRUE(pref->rateApp);
    EXPECT_EQ(pref->CurrentMode, GameMode::Normal);
    // A requirement of 0 opens the chapter from the start, while one of 5 leaves it locked.
    EXPECT_EQ(pref->chapterUnlocked, (Ints{1, 0}));

    pref->CurrentMode = GameMode::None;
    // A list that would show at once if either of the next two calls read the table again.
    pref->defMap = "9,9,9";
    pref->LoadData();
    pref->GetLevelDes();
    EXPECT_EQ(pref->CurrentMode, GameMode::None);
    EXPECT_EQ(pref->chapterUnlocked, (Ints{1, 0})) << "not appended twice";
    EXPECT_EQ(pref->levelDes, (Ints{1, 2, 3, 4, 5, 6}));
}

// Each list grows with zeros to one entry per chapter but is never cut. A list that was stored is
// written back after repair, while defaults for a missing key stay in memory only.
TEST_F(CatalogueTest, StoredChapterListsArePaddedToEveryChapterAndWrittenBack) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        Ints requirements;
        Ints unlocked, best, running;
        std::map<std::string, std::string> written;  // "" for a key that must stay absent
        const char* warning;
    };
    // With nothing stored, a requirement of 0 or less opens a chapter, so {0, 3, -1, 10} gives {1,
    // 0, 1, 0}. Counts stop at 999999999, so 1000000000 is already lowered. A key stored with an
    // empty value counts as present: it is padded and written back as "0,0".
    const Case cases[] = {
        {"nothing stored",
         {},
         {0, 3, -1, 10},
         {1, 0, 1, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {{"ChapterUnlocked", ""}, {"Chapter", ""}, {"CurrentChapter", ""}},
         nullptr},
        {"short lists",
         {{"ChapterUnlocked", "1,0"}, {"Chapter", "3"}, {"CurrentChapter", "2,1"}},
         {0, 3, 6, 9},
         {1, 0, 0, 0},
         {3, 0, 0, 0},
         {2, 1, 0, 0},
         {{"ChapterUnlocked", "1,0,0,0"}, {"Chapter", "3,0,0,0"}, {"CurrentChapter", "2,1,0,0"}},
         nullptr},
        {"a longer list is kept whole",
         {{"Chapter", "1,2,3,4,5"}},
         {0, 3},
         {1, 0},
         {1, 2, 3, 4, 5},
         {0, 0},
         {{"Chapter", "1,2,3,4,5"}, {"ChapterUnlocked", ""}},
         nullptr},
        {"damaged entries keep their places",
         {{"ChapterUnlocked", "2,x,1"}},
         {0, 3, 6},
         {2, 0, 1},
         {0, 0, 0},
         {0, 0, 0},
         {{"ChapterUnlocked", "2,0,1"}},
         "entry 1 of \"ChapterUnlocked\" is \"x\", not an integer; read as 0"},
        {"progress past the most a count holds",
         {{"Chapter", "2147483647,3"}, {"CurrentChapter", "1000000000,1"}},
         {0, 3},
         {1, 0},
         {999999999, 3},
         {999999999, 1},
         {{"Chapter", "999999999,3"}, {"CurrentChapter", "999999999,1"}},
         "entry 0 of \"Chapter\" holds 2147483647, past the most a count holds; read as 999999999"},
        {"an empty stored list",
         {{"CurrentChapter", ""}},
         {0, 3},
         {1, 0},
         {0, 0},
         {0, 0},
         {{"CurrentChapter", "0,0"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        capture.Clear();
        // Only the keys a case names are written, so the others stay truly absent, which is not
        // the same as empty.
        for (const auto& [key, value] : c.stored) store->SetString(key, value);
        NewWorld();
        PrefManager* pref = MakeStore([&](PrefManager& p) {
            p.defMap = "1,2,3,4,5,6";
            AddChapters(p, c.requirements);
        });
        pref->LoadData();
        EXPECT_EQ(pref->chapterUnlocked, c.unlocked);
        EXPECT_EQ(pref->procChapter, c.best);
        EXPECT_EQ(pref->curProcChapter, c.running);
        for (const auto& [key, value] : c.written) {
            if (value.empty()) {
                EXPECT_FALSE(store->HasKey(key)) << key;
            } else {
                EXPECT_EQ(store->GetString(key), value) << key;
            }
        }
        if (c.warning) {
            EXPECT_TRUE(capture.Has(Level::Warning, std::string("store: ") + c.warning));
        }
    }
}

TEST_F(CatalogueTest, MissingRequirementsLeaveTheirChaptersLocked) {
    PrefManager* pref = MakeStore([](PrefManager& p) {
        AddChapters(p, {0, 0, 0});
        // Replaces the three zeros with a single one. A missing requirement must not be taken for
        // 0, because that would open the last two chapters.
        p.chapterReq = {0};
    });
    pref->LoadData();
    EXPECT_EQ(pref->chapterUnlocked, (Ints{1, 0, 0}));
    EXPECT_TRUE(capture.HasFragment(Level::Error, "chapterReq has 1 entries for 3 chapters"));
}

// Names are matched with case here, unlike the keys of the text tables. Numbers start at 0, so
// with three chapters -1 and 3 are the nearest ones outside.
TEST_F(CatalogueTest, ChaptersAreFoundByNumberAndByExactName) {
    PrefManager* pref = MakeStore([](PrefManager& p) { AddChapters(p, {0, 4, 8}); });
    EXPECT_EQ(pref->maxChapter(), 3);
    EXPECT_EQ(pref->NameToNum("Chap1"), 1);
    EXPECT_EQ(pref->NameToNum("chap1"), -1);
    EXPECT_EQ(pref->NameToNum("Nowhere"), -1);
    EXPECT_EQ(pref->NumToName(2), "Chap2");
    ASSERT_NE(pref->FindChapterByNum(0), nullptr);
    EXPECT_EQ(pref->FindChapterByNum(0)->name, "Chap0");
    for (int outside : {-1, 3}) {
        EXPECT_EQ(pref->FindChapterByNum(outside), nullptr);
        EXPECT_EQ(pref->NumToName(outside), "");
    }
}

TEST_F(CatalogueTest, ChaptersComeFromTheirFileWithBadValuesNamed) {
    WriteFile(content / "sprites/halloween.png", "png");
    // Both files are written before the store is made, because the chapters are read while it is
    // set up; this test never calls LoadData. The image missing.png is left out on purpose.
    WriteFile(content / "chapters/chapters.json", R"({"chapters": [
        {"name": "Halloween", "ChapImage": "sprites/halloween.png", "iconChap": "sprites/missing.png",
         "TotalLevel": 5, "isSpecial": false, "levelChapterReq": []},
        {"name": "Winter", "TotalLevel": "five", "isSpecial": true, "levelChapterReq": [3, 6, 9]},
        {"TotalLevel": 4, "colour": "red"},
        {"name": "Beach", "TotalLevel": 3, "maps": [56, 57, 58]},
        {"name": "Party", "TotalLevel": 3, "maps": [61, 0, "62", 63]}
    ]})");
    PrefManager* pref = MakeStore([](PrefManager& p) { p.chaptersFile = {"chapters/chapters.json"}; });
    // Places matter because a chapter is known by its index, so dropping a bad one would renumber
    // those after it. The check is fatal since the lines below index up to 4.
    ASSERT_EQ(pref->levelChapters.size(), 5u) << "a bad chapter keeps its place";
    EXPECT_EQ(pref->levelChapters[0].name, "Halloween");
    EXPECT_EQ(pref->levelChapters[0].ChapImage.path, "sprites/halloween.png");
    EXPECT_TRUE(pref->levelChapters[0].iconChap.Empty());
    EXPECT_EQ(pref->levelChapters[0].TotalLevel, 5);
    // A field that cannot be read falls back to its default, and the other fields of the same
    // chapter are still taken.
    EXPECT_EQ(pref->levelChapters[1].TotalLevel, 0);
    EXPECT_TRUE(pref->levelChapters[1].isSpecial);
    EXPECT_EQ(pref->levelChapters[1].levelChapterReq, (Ints{3, 6, 9}));
    EXPECT_EQ(pref->levelChapters[2].TotalLevel, 4);
    EXPECT_TRUE(pref->levelChapters[0].maps.empty()) << "no list: the steps play the normal level's map";
    EXPECT_EQ(pref->levelChapters[3].maps, (Ints{56, 57, 58}));
    EXPECT_EQ(pref->levelChapters[4].maps, (Ints{61, 63})) << "bad entries are dropped, and named";
    // Each place is a path into the JSON with indexes from 0. The last message counts the maps
    // after the bad ones are dropped: of 61, 0, "62" and 63 two are left, against a TotalLevel of
    // 3.
    for (const char* error : {"chapters/chapters.json: at /chapters/0/iconChap: no file "
                              "\"sprites/missing.png\" under the content root",
                              "chapters/chapters.json: at /chapters/1/TotalLevel: expected a whole number, "
                              "got the string \"five\"",
                              "chapters/chapters.json: at /chapters/2: the chapter has no \"name\"",
                              "chapters/chapters.json: at /chapters/2/colour: unknown member of a chapter",
                              "chapters/chapters.json: at /chapters/4/maps/1: map numbers start at 1",
                              "chapters/chapters.json: at /chapters/4/maps/2: expected a whole number, got "
                              "the string \"62\"",
                              "chapters/chapters.json: at /chapters/4/maps: lists 2 maps for a chapter of 3 "
                              "steps; give one map for each step"})
        EXPECT_TRUE(capture.Has(Level::Error, error)) << error;
}

}  // namespace
}  // namespace progress_test
