/*
 * Tests a store of ints, floats and strings that lives in an SQLite file, mostly by writing
 * values, closing the store, opening it again and reading them back. The fixture gives a test its
 * own folder, an open store and a log capture, so a test can check both what a call returns and
 * what it reports. Reopening means resetting the store and then calling Open on the same folder,
 * so that later reads come from the file and not from the object that did the writing. Where a
 * second party is needed, to see commits, hold a lock or plant an odd value, a raw SQLite
 * connection works on the same file.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

using log::Level;
using test::TempDir;

class StoreTest : public testing::Test {
  protected:
    // A store held only in memory answers like any other, so without this check a failed open
    // would first show up as lost values after a reopen.
    std::unique_ptr<KeyValueStore> Open() {
        auto store = KeyValueStore::Open(dir.Path());
        EXPECT_FALSE(store->IsInMemory());
        return store;
    }

    // The order of these members matters. Open needs the folder, and the capture must be listening
    // before the store opens so that messages from opening are caught. Destruction runs the other
    // way, closing the store before the folder object goes.
    TempDir dir;
    log::Capture capture;
    std::unique_ptr<KeyValueStore> store = Open();
};

TEST_F(StoreTest, CreatesTheStoreFileInTheDataFolder) {
    EXPECT_EQ(store->Path(), dir.Path() / "prefs.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(store->Path()));
    // Creating a new store is a normal start, not an error.
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

TEST_F(StoreTest, CreatesMissingParentFolders) {
    auto nested = KeyValueStore::Open(dir.Path() / "a" / "b" / "save");
    EXPECT_FALSE(nested->IsInMemory());
    nested->SetInt("CurrentLevel", 4);
    // Closed first, so the value read next has to come from disk.
    nested.reset();
    EXPECT_EQ(KeyValueStore::Open(dir.Path() / "a" / "b" / "save")->GetInt("CurrentLevel"), 4);
}

// Asked for, memory is a store like any other, only not kept: no error, no
// file, and a second one starts empty.
TEST(MemoryStore, WorksWithoutAFileAndIsGoneWithTheObject) {
    log::Capture capture;
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_TRUE(store->IsInMemory());
    // SQLite's own name for a database without a file.
    EXPECT_EQ(store->Path(), std::filesystem::path(":memory:"));
    store->SetInt("CurrentLevel", 9);
    store->SetString("Lang", "ja");
    EXPECT_EQ(store->GetInt("CurrentLevel"), 9);
    EXPECT_EQ(store->GetString("Lang"), "ja");
    EXPECT_EQ(store->GetFloat("Lang", 2.5f), 2.5f) << "types are kept apart as in a file";
    store->DeleteKey("Lang");
    EXPECT_FALSE(store->HasKey("Lang"));
    EXPECT_EQ(capture.Count(Level::Error), 0u);
    EXPECT_FALSE(KeyValueStore::OpenInMemory()->HasKey("CurrentLevel"));
}

// Each value has its own key, and the fallback of 77 is not among the values, so a lost entry
// cannot pass for a stored one. The first pass reads through the store that wrote, the second
// through a reopened one.
TEST_F(StoreTest, IntsRoundTripAcrossTheWholeRange) {
    const std::vector<int> values = {0, 1, -1, 12, INT_MAX, INT_MIN};
    for (size_t i = 0; i < values.size(); ++i) store->SetInt("int" + std::to_string(i), values[i]);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same store" : "after reopening");
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(store->GetInt("int" + std::to_string(i), 77), values[i]);
        }
        store.reset();
        store = Open();
    }
}

// Compared for equality, not closeness. A double holds each float exactly, while a detour through
// short decimal text would change 0.1f, and flushing tiny numbers would turn denorm_min into zero.
TEST_F(StoreTest, FloatsRoundTripExactly) {
    const std::vector<float> values = {0.0f,
                                       0.1f,
                                       -3.25f,
                                       0.7f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < values.size(); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
    store.reset();
    store = Open();
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(store->GetFloat("f" + std::to_string(i), 9.0f), values[i]) << "index " << i;
    }
}

// SQLite turns a NaN bound as a number into NULL, and a NULL read as a number is 0, so the store
// has to treat NaN specially on the way in and out. The check uses isnan because NaN does not
// equal itself.
TEST_F(StoreTest, NanIsKeptAsNanNotAsZeroOrTheDefault) {
    store->SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(store->HasKey("Volume"));
    EXPECT_TRUE(std::isnan(store->GetFloat("Volume", 0.5f)));
}

TEST_F(StoreTest, MissingKeysReadAsTheDefaultWithoutComplaint) {
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
    EXPECT_EQ(store->GetInt("CurrentLevel"), 0);
    EXPECT_EQ(store->GetInt("CurrentLevel", 42), 42);
    EXPECT_EQ(store->GetFloat("Volume", 0.75f), 0.75f);
    EXPECT_EQ(store->GetString("Lang"), "");
    // A default given by the caller takes the place of the built-in one, which for ints is 0 and
    // for strings is empty.
    EXPECT_EQ(store->GetString("Lang", "en"), "en");
    // Games probe for keys all the time; that must not fill the log.
    EXPECT_TRUE(capture.Lines().empty());
}

// Read after a reopen, so an older row left in the file could not hide behind the newer one.
TEST_F(StoreTest, OverwritingKeepsOnlyTheNewestValue) {
    store->SetInt("CurrentLevel", 3);
    store->SetInt("CurrentLevel", 4);
    store->SetString("Chapters", "1,2");
    store->SetString("Chapters", "1,2,3");
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("CurrentLevel"), 4);
    EXPECT_EQ(store->GetString("Chapters"), "1,2,3");
}

// Keys are compared byte by byte. If case were ignored, writing 2 to 'sound' would replace the 1
// under 'Sound'. Values start at 1 because a missing int reads as 0.
TEST_F(StoreTest, KeysThatDifferOnlySlightlyAreSeparateEntries) {
    const std::vector<std::string> keys = {"Sound",  "sound",   "SOUND", "Sound ",
                                           " Sound", "Sound\t", "Sounds"};
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << "key '" << keys[i] << "'";
    }
}

TEST_F(StoreTest, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("Sound", 1);
    store->SetString("Lang", "fr");
    store->DeleteKey("Sound");
    // Deleting a key that was not there is no fault: the count at the end allows neither an error
    // nor a warning.
    store->DeleteKey("NeverWritten");
    EXPECT_FALSE(store->HasKey("Sound"));
    EXPECT_EQ(store->GetInt("Sound", 5), 5);
    EXPECT_EQ(store->GetString("Lang"), "fr");
    store.reset();
    store = Open();
    EXPECT_FALSE(store->HasKey("Sound"));
    EXPECT_TRUE(store->HasKey("Lang"));
    EXPECT_EQ(capture.Count(Level::Error) + capture.Count(Level::Warning), 0u);
}

TEST_F(StoreTest, DeleteAllEmptiesTheStoreForGoodAndLeavesItUsable) {
    store->SetInt("CurrentLevel", 9);
    store->SetFloat("Volume", 0.5f);
    store->SetString("Consent", "1YNN");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
    EXPECT_FALSE(store->HasKey("Volume"));
    EXPECT_FALSE(store->HasKey("Consent"));
    // Written after the wipe and before the reopen, to show that the table still takes entries and
    // that the old ones do not come back with the file.
    store->SetInt("CurrentLevel", 1);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("CurrentLevel"), 1);
    EXPECT_FALSE(store->HasKey("Consent"));
}

// One entry of each type, and what reading it as each type must give.
struct TypedEntry {
    // Compared with Read::type in the test below, so both lists must spell the type names alike.
    const char* name;
    std::function<void(KeyValueStore&)> write;
};

// Tries each of the three written types against each of the three reads. Only the matching pair
// may return the value; the other six must give the default and a warning that names the key. No
// conversion is tried, even for the string \"7\" read as an int.
TEST_F(StoreTest, ReadingAnEntryAsAnotherTypeGivesTheDefaultAndWarns) {
    const std::vector<TypedEntry> entries = {
        {"int", [](KeyValueStore& s) { s.SetInt("Entry", 7); }},
        {"float", [](KeyValueStore& s) { s.SetFloat("Entry", 7.5f); }},
        {"string", [](KeyValueStore& s) { s.SetString("Entry", "7"); }},
    };
    for (const TypedEntry& entry : entries) {
        SCOPED_TRACE(std::string("written as ") + entry.name);
        // Each round writes over the same key, so it also replaces the type left by the round
        // before.
        entry.write(*store);
        // A std::string, so that the comparison below goes by text and not by pointer.
        const std::string written = entry.name;
        struct Read {
            const char* type;
            std::function<bool()> givesDefault;
        };
        const std::vector<Read> reads = {
            {"int", [&] { return store->GetInt("Entry", -3) == -3; }},
            {"float", [&] { return store->GetFloat("Entry", -3.5f) == -3.5f; }},
            {"string", [&] { return store->GetString("Entry", "dflt") == "dflt"; }},
        };
        for (const Read& read : reads) {
            // Cleared before each read, so a warning from the previous pair is not counted for
            // this one.
            capture.Clear();
            bool isDefault = read.givesDefault();
            if (written == read.type) {
                EXPECT_FALSE(isDefault) << "read as " << read.type;
                EXPECT_EQ(capture.Count(Level::Warning), 0u) << "read as " << read.type;
            } else {
                EXPECT_TRUE(isDefault) << "read as " << read.type;
                EXPECT_TRUE(capture.HasFragment(Level::Warning, "'Entry'")) << "read as " << read.type;
            }
        }
        // A mistyped read leaves the entry alone.
        EXPECT_TRUE(store->HasKey("Entry"));
    }
}

TEST_F(StoreTest, WritingAnotherTypeReplacesTheEntry) {
    store->SetString("Lang", "en");
    store->SetInt("Lang", 3);
    EXPECT_EQ(store->GetInt("Lang"), 3);
    store->SetFloat("Lang", 0.25f);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetFloat("Lang"), 0.25f);
    // Neither the first string nor the int 3 survives beneath the float: a key holds one value of
    // one type.
    EXPECT_EQ(store->GetInt("Lang", -1), -1);
    EXPECT_EQ(store->GetString("Lang", "none"), "none");
}

TEST_F(StoreTest, KeysAndValuesAreStoredVerbatim) {
    struct Case {
        const char* name;
        std::string key;
        std::string value;
    };
    // Text that SQL, LIKE or a formatter would read as its own syntax must come back byte for
    // byte. The value with embedded nuls is built with a length of 4, as a plain literal would
    // stop at the first nul. The combining marks stay as separate bytes and are not merged into
    // one accented letter.
    const std::vector<Case> cases = {
        {"single quotes", "it's", "l'été"},
        {"double quotes", "\"quoted\"", "say \"hi\""},
        {"sql in key", "x'); DROP TABLE kv; --", "1"},
        {"sql in value", "Note", "'); DELETE FROM kv; SELECT ('"},
        {"parameter markers", "?1 :key @k $k", "?2 ?"},
        {"like wildcards", "%_%", "100%_"},
        {"format braces", "{} {0} %s %n", "{:>10} %d"},
        {"backslashes", "C:\\saves\\", "\\n is not a newline"},
        {"newlines and tabs", "multi\nline\tkey", "line1\r\nline2\n"},
        {"accents", "Niveau_été", "déjà vu, ça marche"},
        {"cjk", "关卡", "日本語のテキスト"},
        {"emoji", "🎮", "🧽✨🙂"},
        {"right to left", "שלב", "مرحبا"},
        {"combining marks", "e\xcc\x81", "n\xcc\x83o"},
        {"embedded nul in value", "Blob", std::string("a\0b\0", 4)},
        {"empty value", "Empty", ""},
        {"long", std::string(1000, 'k'), std::string(200000, 'v')},
        {"consent string", "IABTCF_TCString", "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA.YAAAAAAAAAA"},
        {"chapter list", "Chapters", "1,2,3,,5,"},
    };
    // A bystander: a DROP or DELETE that ran from one of the keys or values would take this entry
    // with it.
    store->SetInt("Sentinel", 99);
    // All are written before any is read, so two keys that ended up in one row would show as a
    // wrong value.
    for (const Case& c : cases) store->SetString(c.key, c.value);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pass == 0 ? "" : ", after reopening"));
            EXPECT_TRUE(store->HasKey(c.key));
            EXPECT_EQ(store->GetString(c.key, "missing"), c.value);
        }
        EXPECT_EQ(store->GetInt("Sentinel"), 99);
        store.reset();
        store = Open();
    }
    // Deleting must match literally as well. If '%_%' were taken for a LIKE pattern, it would
    // remove Sentinel too.
    for (const Case& c : cases) store->DeleteKey(c.key);
    for (const Case& c : cases) EXPECT_FALSE(store->HasKey(c.key)) << c.name;
    EXPECT_EQ(store->GetInt("Sentinel"), 99);
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

// SQLite binds a null text pointer as NULL, not as empty text, so the store must handle such a
// view for the entry to be found again.
TEST_F(StoreTest, EmptyKeyAndValueAreRealEntries) {
    // Default-constructed views carry no pointer at all.
    store->SetString(std::string_view{}, std::string_view{});
    EXPECT_TRUE(store->HasKey(""));
    EXPECT_EQ(store->GetString("", "missing"), "");
    // Lands on the same entry as the string before it, now as an int.
    store->SetInt(std::string_view{}, 5);
    EXPECT_EQ(store->GetInt(""), 5);
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

// A second connection, as another process would see the file.
class RawConnection {
  public:
    explicit RawConnection(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    }
    // Copying is disabled because two objects would close the same handle.
    ~RawConnection() { sqlite3_close(db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Returns the first column of the first row as text, so a count or an int comes back as
    // digits. A statement that does not prepare gives the same \"<no row>\" as an empty result.
    std::string QueryText(const char* sql) {
        std::string out = "<no row>";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Copied before the finalize below, which frees the text SQLite returned.
            out = text != nullptr ? text : "<null>";
        }
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db = nullptr;
};

// Another connection sees only committed data, so finding the value right after the call proves
// that no transaction was left open.
TEST_F(StoreTest, EachWriteIsCommittedBeforeItReturns) {
    RawConnection other(store->Path());
    EXPECT_EQ(other.QueryText("PRAGMA journal_mode"), "wal");
    store->SetInt("CurrentLevel", 17);
    EXPECT_EQ(other.QueryText("SELECT ival FROM kv WHERE key = 'CurrentLevel'"), "17");
    store->SetString("Lang", "de");
    EXPECT_EQ(other.QueryText("SELECT sval FROM kv WHERE key = 'Lang'"), "de");
    store->DeleteKey("Lang");
    // One row remains, CurrentLevel, so the delete was committed too.
    EXPECT_EQ(other.QueryText("SELECT count(*) FROM kv"), "1");
}

TEST_F(StoreTest, AFailedWriteIsLoggedWithItsKeyAndTheStoreCarriesOn) {
    test::QuietStderr quiet;
    store->SetInt("Sound", 1);
    RawConnection other(store->Path());
    // Takes the write lock at once and holds it until the ROLLBACK, so the store's writes in
    // between cannot succeed.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(store->SetInt("Sound", 0));
    EXPECT_NO_THROW(store->DeleteKey("Sound"));
    // The store may wait for the lock, but not without end: the two blocked calls together must be
    // done within ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(capture.HasFragment(Level::Error, "'Sound'"));
    EXPECT_TRUE(capture.HasFragment(Level::Error, "locked"));
    // Readers are not held up by a writer, and see the last good value.
    EXPECT_EQ(store->GetInt("Sound", -1), 1);

    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    capture.Clear();
    // The same store object must work again once the lock is gone, without being reopened.
    store->SetInt("Sound", 0);
    EXPECT_EQ(store->GetInt("Sound", -1), 0);
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

TEST_F(StoreTest, IntsTooWideForAnIntReadAsTheDefault) {
    // Only another writer (an older build, a hand edit) can put one there.
    RawConnection other(store->Path());
    // SQLite integers hold 64 bits and INT_MAX is 2147483647. Cutting 5000000000 down to 32 bits
    // would give 705032704, a believable but wrong number, so the default and a warning are wanted
    // instead.
    ASSERT_EQ(other.Exec("INSERT INTO kv(key, type, ival) VALUES('Coins', 1, 5000000000)"), SQLITE_OK);
    EXPECT_EQ(store->GetInt("Coins", 3), 3);
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "'Coins'"));
}

}  // namespace
}  // namespace engine
