// What Open does with a store file it cannot use, and with a folder it cannot
// write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using log::Level;
using test::NamesStartingWith;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Fixed-width UTC fields from year down to second, so comparing two stamps as strings orders them
// by time. The names of moved-aside files carry the same form.
std::string Stamp(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc));
}

// The output of mt19937 is fixed by the standard, so a seed gives the same bytes on each run and a
// failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// The bytes of a real, cleanly closed store big enough to span many pages.
std::string HealthyStoreBytes() {
    TempDir scratch;
    {
        // The inner scope closes the store before the file is read; until then part of the data
        // may be only in the WAL. 500 values of 200 bytes make 100000 bytes, more than 24 pages of
        // 4096.
        auto store = KeyValueStore::Open(scratch.Path());
        for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    }
    return ReadFile(scratch.Path() / "prefs.sqlite3");
}

bool IsCompanion(const std::string& name) { return name.ends_with("-wal") || name.ends_with("-shm"); }

// Moved-aside store files, without their -wal/-shm.
std::vector<std::string> MovedAside(const fs::path& dir) {
    std::vector<std::string> names;
    for (std::string& name : NamesStartingWith(dir, "prefs.sqlite3.corrupt-"))
        if (!IsCompanion(name)) names.push_back(std::move(name));
    return names;
}

// The file's bytes, or for a directory the bytes of the marker inside it.
std::string Fingerprint(const fs::path& p) {
    // Lets the same before-and-after comparison serve the case where a folder sits at the store's
    // path; the prefix keeps it from equalling a plain file with the marker's text.
    return fs::is_directory(p) ? "dir:" + ReadFile(p / "marker") : ReadFile(p);
}

// True only when one error line holds all the fragments; the path in one line and the cause in
// another do not count.
bool HasErrorWith(const log::Capture& capture, const std::vector<std::string>& fragments) {
    for (const log::Line& line : capture.Lines()) {
        if (line.level != Level::Error) continue;
        bool all = true;
        for (const std::string& f : fragments) all = all && line.text.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// key0 is in the healthy store that several damages start from, so finding it would mean old data
// came through. The 2 and "pt" written here are what the damage cases expect after reopening.
void ExpectFreshAndWorking(KeyValueStore& store) {
    EXPECT_FALSE(store.HasKey("key0"));
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(store.GetString("Lang", "en"), "en");
    store.SetInt("CurrentLevel", 2);
    store.SetString("Lang", "pt");
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 2);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    // Part of what the error line must say was wrong.
    const char* reason;
};

TEST(StoreRecoveryTest, AnUnusableStoreIsMovedAsideAndAFreshOneStarts) {
    test::QuietStderr quiet;
    const std::string healthy = HealthyStoreBytes();
    ASSERT_GT(healthy.size(), 16u * 4096u);
    // page counts from 0 here while SQLite counts from 1: page 5 with offset 7 changes byte 5 *
    // 4096 + 7 = 20487, in SQLite's page 6. As many bytes go in as come out, so the file size
    // stays the same.
    auto withPage = [&](size_t page, size_t offset, const std::string& bytes) {
        std::string out = healthy;
        out.replace(page * 4096 + offset, bytes.size(), bytes);
        return out;
    };
    // The damages reach different depths: no SQLite signature, a signature with the rest cut off,
    // a broken page, a page with only its count of fragmented free bytes wrong (byte 7 of a b-tree
    // page header), and sound databases with the wrong tables. The reason tells whether the right
    // check caught it.
    const std::vector<DamageCase> cases = {
        {"random bytes", [](const fs::path& f) { WriteFile(f, RandomBytes(8192, 1)); }, "not a database"},
        {"an old text save", [](const fs::path& f) { WriteFile(f, "{\"CurrentLevel\": 12}\n"); },
         "not a database"},
        {"truncated database",
         [&](const fs::path& f) { WriteFile(f, healthy.substr(0, healthy.size() / 2)); }, "malformed"},
        {"database cut inside its header", [&](const fs::path& f) { WriteFile(f, healthy.substr(0, 60)); },
         "malformed"},
        {"page overwritten",
         [&](const fs::path& f) { WriteFile(f, withPage(5, 0, std::string(4096, '\xff'))); }, "malformed"},
        // Readable, so only the integrity check finds it.
        {"page bookkeeping wrong", [&](const fs::path& f) { WriteFile(f, withPage(5, 7, "\x33")); },
         "integrity check failed"},
        {"someone else's database",
         [](const fs::path& f) {
             // A sound database with a table kv of other columns, so neither opening it nor an
             // integrity check finds anything wrong.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "unexpected table layout"},
        {"a database without our table",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores(level, stars);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "unexpected table layout"},
        {"an empty file, as a power cut leaves it", [](const fs::path& f) { WriteFile(f, ""); },
         "the file is empty"},
        {"a file of one byte", [](const fs::path& f) { WriteFile(f, "S"); }, "a single byte"},
        {"a folder in the way",
         [](const fs::path& f) {
             // The marker shows that the folder was moved with its contents and not emptied or
             // replaced.
             fs::create_directory(f);
             WriteFile(f / "marker", "mine");
         },
         "unable to open"},
    };

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.Path() / "prefs.sqlite3";
        c.damage(file);
        const std::string before = Fingerprint(file);

        log::Capture capture;
        // The two stamps bracket the call, so the time in the new name must lie between them, ends
        // included, even if a second passes meanwhile.
        const std::string startStamp = Stamp(std::chrono::system_clock::now());
        auto store = KeyValueStore::Open(dir.Path());
        const std::string endStamp = Stamp(std::chrono::system_clock::now());

        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->Path(), file);
        EXPECT_TRUE(HasErrorWith(capture, {file.string(), c.reason}));
        // SQLite's integrity check can report several problems on separate lines; a log entry must
        // still stay on one.
        for (const log::Line& line : capture.Lines())
            EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;

        const std::vector<std::string> moved = MovedAside(dir.Path());
        ASSERT_EQ(moved.size(), 1u);
        std::smatch m;
        // regex_match wants the whole name, so a -1 suffix fails here: with no name taken, none is
        // needed.
        ASSERT_TRUE(std::regex_match(moved[0], m, std::regex(R"(prefs\.sqlite3\.corrupt-(\d{8}-\d{6}))")))
            << moved[0];
        EXPECT_LE(startStamp, m[1].str());
        EXPECT_GE(endStamp, m[1].str());
        EXPECT_TRUE(Fingerprint(dir.Path() / moved[0]) == before)
            << "the damaged file must be kept as it was";

        ExpectFreshAndWorking(*store);
        // Closed before reopening; the assignment alone would open the second store while the
        // first still held the file. Clearing the log leaves only what the second Open says.
        store.reset();
        capture.Clear();
        store = KeyValueStore::Open(dir.Path());
        EXPECT_EQ(store->GetInt("CurrentLevel"), 2);
        EXPECT_EQ(store->GetString("Lang"), "pt");
        EXPECT_EQ(MovedAside(dir.Path()).size(), 1u) << "the fresh store must be kept, not moved aside again";
        EXPECT_EQ(capture.Count(Level::Error), 0u);
    }
}

// SQLite would take the empty file for a new database and delete the WAL.
TEST(StoreRecoveryTest, AnEmptyStoreFileIsMovedAsideWithTheWalBesideIt) {
    test::QuietStderr quiet;
    std::string wal;
    {
        TempDir scratch;
        auto store = KeyValueStore::Open(scratch.Path());
        store->SetInt("CurrentLevel", 9);
        // Read while the store is open, because closing it would remove the WAL.
        wal = ReadFile(scratch.Path() / "prefs.sqlite3-wal");
    }
    ASSERT_FALSE(wal.empty());
    TempDir dir;
    WriteFile(dir.Path() / "prefs.sqlite3", "");
    WriteFile(dir.Path() / "prefs.sqlite3-wal", wal);
    log::Capture capture;
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_TRUE(capture.HasFragment(Level::Error, "the file is empty"));
    const std::vector<std::string> moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(dir.Path() / (moved[0] + "-wal")) == wal) << "the WAL was not kept";
    ExpectFreshAndWorking(*store);
}

TEST(StoreRecoveryTest, TheWalAndShmFilesMoveWithTheStoreUnderItsNewName) {
    test::QuietStderr quiet;
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.sqlite3";
    // Different seeds give each file its own bytes, so a mix-up of the companions cannot pass.
    const std::string wal = RandomBytes(5000, 3);
    const std::string shm = RandomBytes(32768, 4);
    WriteFile(file, RandomBytes(4096, 5));
    WriteFile(dir.Path() / "prefs.sqlite3-wal", wal);
    WriteFile(dir.Path() / "prefs.sqlite3-shm", shm);

    auto store = KeyValueStore::Open(dir.Path());
    const std::vector<std::string> moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(dir.Path() / (moved[0] + "-wal")) == wal);
    // SQLite rebuilds the -shm index as it looks at the WAL, so only its
    // move is certain, not its bytes.
    EXPECT_TRUE(fs::exists(dir.Path() / (moved[0] + "-shm")));
    // The fresh store may have made files of the same names by now, so the check is for the old
    // bytes and not for absence.
    EXPECT_FALSE(ReadFile(dir.Path() / "prefs.sqlite3-wal") == wal);
    EXPECT_FALSE(ReadFile(dir.Path() / "prefs.sqlite3-shm") == shm);
    ExpectFreshAndWorking(*store);
}

TEST(StoreRecoveryTest, AHotWalIsMovedAsideWithoutBeingAppliedOrLost) {
    test::QuietStderr quiet;
    // A store whose newest write is still only in its WAL, as a killed game leaves it.
    std::string mainFile, wal;
    {
        TempDir scratch;
        auto store = KeyValueStore::Open(scratch.Path());
        // Closing folds the 500 keys into the main file; the reopened store then writes one key,
        // so the WAL covers few pages and leaves others that can be damaged visibly.
        for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
        store.reset();
        store = KeyValueStore::Open(scratch.Path());
        store->SetString("key250", "newest");
        mainFile = ReadFile(scratch.Path() / "prefs.sqlite3");
        wal = ReadFile(scratch.Path() / "prefs.sqlite3-wal");
    }
    // SQLite's WAL format: a 32-byte header, then frames made of a 24-byte header and one page.
    // Frames start at 32, 4152, 8272 and so on; an incomplete last frame is left out.
    constexpr size_t kPage = 4096, kWalHeader = 32, kFrameHeader = 24;
    ASSERT_GT(wal.size(), kWalHeader);
    std::set<uint32_t> pagesInWal;
    for (size_t at = kWalHeader; at + kFrameHeader + kPage <= wal.size(); at += kFrameHeader + kPage) {
        // A frame header begins with the page number, high byte first: 0, 0, 1, 2 gives 258.
        const auto* b = reinterpret_cast<const unsigned char*>(wal.data() + at);
        pagesInWal.insert(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
    }
    // Damage a b-tree page the WAL does not cover, so the damage shows.
    uint32_t page = 3;
    while (pagesInWal.count(page) != 0) ++page;
    // The search above has no upper bound of its own; this stops the test before it writes outside
    // the file.
    ASSERT_LT(page * kPage, mainFile.size());
    // Page numbers start at 1, so page 3 begins at 2 * 4096 = 8192 and the byte changed is 8199.
    mainFile[(page - 1) * kPage + 7] = '\x33';

    TempDir dir;
    WriteFile(dir.Path() / "prefs.sqlite3", mainFile);
    WriteFile(dir.Path() / "prefs.sqlite3-wal", wal);
    log::Capture capture;
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_TRUE(capture.HasFragment(Level::Error, "integrity check failed"));
    const std::vector<std::string> moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 1u);
    // A last connection that closes normally copies the WAL into the main file, which would alter
    // the damaged file and use up the log.
    EXPECT_TRUE(ReadFile(dir.Path() / moved[0]) == mainFile) << "the WAL was folded into the damaged file";
    EXPECT_TRUE(ReadFile(dir.Path() / (moved[0] + "-wal")) == wal) << "the WAL was not kept as it was";
    ExpectFreshAndWorking(*store);
}

TEST(StoreRecoveryTest, AnEarlierMovedAsideStoreIsNeverOverwritten) {
    test::QuietStderr quiet;
    TempDir dir;
    const std::string garbage = RandomBytes(4096, 6);
    WriteFile(dir.Path() / "prefs.sqlite3", garbage);
    // Taken names for every second the open could land in.
    const auto now = std::chrono::system_clock::now();
    // The stamps cover the current second and the two after it, so Open finds its first choice of
    // name taken if it runs within that time.
    std::vector<std::string> stamps;
    for (int s = 0; s < 3; ++s) {
        stamps.push_back(Stamp(now + std::chrono::seconds(s)));
        WriteFile(dir.Path() / ("prefs.sqlite3.corrupt-" + stamps.back()), "earlier " + std::to_string(s));
    }

    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_FALSE(store->IsInMemory());
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(ReadFile(dir.Path() / ("prefs.sqlite3.corrupt-" + stamps[s])),
                  "earlier " + std::to_string(s));
    }
    const std::vector<std::string> moved = MovedAside(dir.Path());
    // Three earlier files and the new one, which is then recognised by its contents since its
    // second is not known beforehand.
    ASSERT_EQ(moved.size(), 4u);
    std::string fresh;
    for (const std::string& name : moved)
        if (ReadFile(dir.Path() / name) == garbage) fresh = name;
    std::smatch m;
    // The suffix -1 marks the next name tried after the plain stamp was found taken.
    ASSERT_TRUE(std::regex_match(fresh, m, std::regex(R"(prefs\.sqlite3\.corrupt-(\d{8}-\d{6})-1)")))
        << fresh;
    EXPECT_NE(std::find(stamps.begin(), stamps.end(), m[1].str()), stamps.end());
}

TEST(StoreRecoveryTest, AStoreHeldByAnotherCopyOfTheGameIsLeftAlone) {
    test::QuietStderr quiet;
    TempDir dir;
    // The temporary store is closed at the end of this statement, so the connection opened next
    // has the file to itself.
    KeyValueStore::Open(dir.Path())->SetInt("CurrentLevel", 8);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // In exclusive locking mode the lock outlives the transaction, so below it takes the close
    // after COMMIT to let the store open again.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    log::Capture capture;
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_TRUE(capture.HasFragment(Level::Error, "locked"));
    EXPECT_TRUE(MovedAside(dir.Path()).empty()) << "a busy store is not a damaged one";

    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    store = KeyValueStore::Open(dir.Path());
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->GetInt("CurrentLevel"), 8);
}

// The fallback must say so before the game carries on without saving.
void ExpectMemoryFallback(const log::Capture& capture, KeyValueStore& store, const std::string& cause) {
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_EQ(store.Path(), fs::path(":memory:"));
    const auto& lines = capture.Lines();
    auto causeLine = std::find_if(lines.begin(), lines.end(), [&](const log::Line& l) {
        return l.level == Level::Error && l.text.find(cause) != std::string::npos;
    });
    auto fallbackLine = std::find_if(lines.begin(), lines.end(), [&](const log::Line& l) {
        return l.level == Level::Error && l.text.find("progress will not be kept") != std::string::npos;
    });
    ASSERT_NE(causeLine, lines.end()) << "no error naming " << cause;
    ASSERT_NE(fallbackLine, lines.end());
    // One line may serve as both, hence LE; a fallback reported before its cause fails.
    EXPECT_LE(causeLine - lines.begin(), fallbackLine - lines.begin());

    // The session still works, it is just not kept.
    store.SetInt("CurrentLevel", 3);
    store.SetString("Lang", "it");
    store.SetFloat("Volume", 0.5f);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store.GetString("Lang"), "it");
    EXPECT_EQ(store.GetFloat("Volume"), 0.5f);
    store.DeleteKey("Lang");
    EXPECT_FALSE(store.HasKey("Lang"));
}

TEST(StoreFallbackTest, ADataFolderThatCannotBeCreatedFallsBackToMemory) {
    test::QuietStderr quiet;
    TempDir dir;
    // A path cannot go through a plain file, so creating the folder fails even for root, whom a
    // mode would not stop.
    WriteFile(dir.Path() / "blocker", "a file where a folder should be");
    const fs::path dataDir = dir.Path() / "blocker" / "save";
    log::Capture capture;
    std::unique_ptr<KeyValueStore> store;
    ASSERT_NO_THROW(store = KeyValueStore::Open(dataDir));
    ASSERT_NE(store, nullptr);
    ExpectMemoryFallback(capture, *store, dataDir.string());
}

}  // namespace
}  // namespace engine
