// What the store does with a file the player may read but not write, may not
// read at all, or that stops taking writes during a run. Each case runs in a
// child process as an ordinary user, since root is let through everywhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"
#include "tests/support/unprivileged_child.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using log::Level;
using rubout_test::ChildChecks;
using rubout_test::GiveTo;
using rubout_test::TestUser;
using test::NamesStartingWith;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Every file in the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keys are paths relative to the folder, so two snapshots are equal only when the same names
    // hold the same bytes. Modes, owners and empty folders are not compared.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path());
    return files;
}

// Counts the error lines that contain all the fragments, in whatever order. The fragments must
// meet in one line: {file, reason} gives 0 when one line has the file and another the reason.
size_t ErrorsWith(const log::Capture& capture, const std::vector<std::string>& fragments) {
    size_t n = 0;
    for (const log::Line& line : capture.Lines()) {
        if (line.level != Level::Error) continue;
        bool all = true;
        for (const std::string& f : fragments) all = all && line.text.find(f) != std::string::npos;
        if (all) ++n;
    }
    return n;
}

std::string ErrorLines(const log::Capture& capture) {
    std::string out;
    for (const log::Line& line : capture.Lines())
        if (line.level == Level::Error) out += " [" + line.text + "]";
    return out.empty() ? " (no error lines)" : out;
}

// Writes and reads of a session that is not kept still behave as saved.
void ExpectWorkingInMemory(ChildChecks& check, KeyValueStore& store) {
    // The values differ from the 37 and "pt" that SaveProgress leaves, so a dropped write cannot
    // pass by reading back old progress. Music was saved as 1 there; on a store that began empty,
    // this deletes a key that does not exist.
    store.SetInt("CurrentLevel", 38);
    store.SetString("Lang", "it");
    store.SetFloat("Volume", 0.5f);
    store.DeleteKey("Music");
    check.Expect(store.GetInt("CurrentLevel") == 38, "a write in memory is not read back");
    check.Expect(store.GetString("Lang") == "it", "a text written in memory is not read back");
    check.Expect(store.GetFloat("Volume") == 0.5f, "a float written in memory is not read back");
    check.Expect(!store.HasKey("Music"), "a key deleted in memory is still there");
}

// Progress written by this process and closed cleanly; as root, the file
// is root's, as a `sudo` run leaves it.
void SaveProgress(const fs::path& dataDir) {
    // The store closes when this function returns, so callers can change the file's owner and mode
    // without an open connection in the way. ASSERT leaves only this function, so a caller that
    // must stop has to look at HasFatalFailure.
    auto store = KeyValueStore::Open(dataDir);
    ASSERT_FALSE(store->IsInMemory());
    store->SetInt("CurrentLevel", 37);
    store->SetString("Lang", "pt");
    store->SetInt("Music", 1);
}

class StoreAccessTest : public testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies can
        // use user without checking it.
        std::optional<TestUser> found = rubout_test::UnprivilegedUser();
        if (!found) GTEST_SKIP() << "running as root and there is no user 'nobody' to run the store as";
        user = *found;
        GiveTo(user, dir.Path());
    }

    fs::path File() const { return dir.Path() / "prefs.sqlite3"; }

    test::QuietStderr quiet;
    TempDir dir;  // the test user's
    TestUser user{};
};

struct ReadOnlyCase {
    const char* name;
    // Leaves progress under data (in the user's folder `home`) that the user may read but not write.
    std::function<void(const TestUser& user, const fs::path& data)> arrange;
    // An empty string puts the store straight into home; "save" names a subfolder that arrange has
    // to create itself.
    const char* dataDir;  // under the user's folder
    const char* reason;
    bool needsRoot;  // the files must belong to someone else
};

TEST_F(StoreAccessTest, AStoreThatCannotBeWrittenIsReadIntoMemoryAndLeftAsItWas) {
    // The first and last cases both leave a root-owned file, but in the first the user owns the
    // folder around it and in the last root owns that too, so the expected reasons differ.
    const std::vector<ReadOnlyCase> cases = {
        {"a store left by a run as root", [](const TestUser&, const fs::path& data) { SaveProgress(data); },
         "", "Permission denied", true},
        {"the player's own store made read-only",
         [](const TestUser& user, const fs::path& data) {
             SaveProgress(data);
             GiveTo(user, data / "prefs.sqlite3");
             ASSERT_EQ(chmod((data / "prefs.sqlite3").c_str(), 0444), 0);
         },
         "", "the file cannot be written", false},
        // Its -shm file cannot be made: the same as a read-only medium.
        {"the player's store in a folder they cannot write",
         [](const TestUser& user, const fs::path& data) {
             SaveProgress(data);
             GiveTo(user, data / "prefs.sqlite3");
             // The file keeps its write permission here. Mode 0555 takes away only the right to
             // add, rename or remove names in the folder.
             ASSERT_EQ(chmod(data.c_str(), 0555), 0);
         },
         "", "its folder cannot be written", false},
        {"a store and its folder left by a run as root",
         [](const TestUser&, const fs::path& data) {
             ASSERT_TRUE(fs::create_directory(data));
             // Set explicitly because the umask could have removed bits from the new folder. With
             // 0755 others may enter and list it, but only its owner may create files in it.
             ASSERT_EQ(chmod(data.c_str(), 0755), 0);
             SaveProgress(data);
         },
         "save", "the file cannot be written", true},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An ordinary user cannot leave a file belonging to someone else, so these cases need a
        // parent that runs as root.
        if (c.needsRoot && ::geteuid() != 0) continue;
        TempDir home;
        GiveTo(user, home.Path());
        const fs::path data = home.Path() / c.dataDir;
        c.arrange(user, data);
        // An ASSERT inside arrange returns from the lambda alone; without this check the child
        // would run against a half-made store.
        if (HasFatalFailure()) return;
        const fs::path file = data / "prefs.sqlite3";
        const std::string before = ReadFile(file);

        // The child is a separate process, so its checks go through ChildChecks rather than EXPECT
        // macros, whose results would stay in the child's memory.
        rubout_test::RunAs(user, [&](ChildChecks& check) {
            log::Capture capture;
            auto store = KeyValueStore::Open(data);
            check.Expect(store->IsInMemory(), "the store claims to keep what it cannot write");
            check.Expect(store->GetInt("CurrentLevel") == 37, "the saved level was not carried into memory");
            check.Expect(store->GetString("Lang") == "pt", "the saved language was not carried into memory");
            // Path, reason and consequence must share one line. With the total of one error
            // checked next, that line is also the only one.
            check.Expect(ErrorsWith(capture, {file.string(), c.reason, "progress will not be kept"}) == 1,
                         "no single line names the file and why:" + ErrorLines(capture));
            check.Expect(capture.Count(Level::Error) == 1, "said more than once:" + ErrorLines(capture));
            ExpectWorkingInMemory(check, *store);
            // Three sets and a delete have been made since the last count; still one error shows
            // they went to memory quietly.
            check.Expect(capture.Count(Level::Error) == 1,
                         "the saves each complained:" + ErrorLines(capture));
        });

        // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of both
        // files.
        EXPECT_TRUE(ReadFile(file) == before) << "the store file was changed";
        EXPECT_TRUE(NamesStartingWith(data, "prefs.sqlite3.corrupt-").empty())
            << "a sound store was moved aside";
    }
}

TEST_F(StoreAccessTest, ADamagedStoreThatCannotBeWrittenIsStillMovedAside) {
    std::mt19937 rng(11);
    std::string garbage(4096, '\0');
    for (char& ch : garbage) ch = static_cast<char>(rng() & 0xff);
    // The user owns the folder but perhaps not this file. Renaming needs write permission on the
    // folder, not on the file, which is why the file can be moved aside and replaced by a fresh
    // store.
    WriteFile(File(), garbage);  // root's when the tests run as root

    rubout_test::RunAs(user, [&](ChildChecks& check) {
        log::Capture capture;
        auto store = KeyValueStore::Open(dir.Path());
        check.Expect(!store->IsInMemory(), "the fresh store is not on disk");
        check.Expect(ErrorsWith(capture, {File().string(), "not a database"}) >= 1,
                     "the damage is not named:" + ErrorLines(capture));
        store->SetInt("CurrentLevel", 2);
    });
    const std::vector<std::string> moved = NamesStartingWith(dir.Path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(dir.Path() / moved[0]) == garbage);
    // Reading the child's 2 back through a new store shows that the replacement really reached the
    // disk.
    EXPECT_EQ(KeyValueStore::Open(dir.Path())->GetInt("CurrentLevel"), 2);
}

struct UnreadableCase {
    const char* name;
    // Leaves a store in the user's folder `data` that the user may not read.
    std::function<void(const TestUser& user, const fs::path& data)> arrange;
    const char* unreadable;  // the file the error line must name
    bool needsRoot;          // the files must belong to someone else
};

TEST_F(StoreAccessTest, AStoreThatCannotBeReadIsLeftUntouchedAndTheRunGoesOnInMemory) {
    const std::vector<UnreadableCase> cases = {
        {"another user's store",
         [](const TestUser&, const fs::path& data) {
             SaveProgress(data);
             ASSERT_EQ(chmod((data / "prefs.sqlite3").c_str(), 0600), 0);
         },
         "prefs.sqlite3", true},
        {"the player's own store without read permission",
         [](const TestUser& user, const fs::path& data) {
             SaveProgress(data);
             GiveTo(user, data / "prefs.sqlite3");
             ASSERT_EQ(chmod((data / "prefs.sqlite3").c_str(), 0200), 0);
         },
         "prefs.sqlite3", false},
        // A run as root killed with its newest saves still in the WAL.
        {"a write-ahead log another user left unreadable",
         [](const TestUser& user, const fs::path& data) {
             TempDir scratch;
             // The store stays open while its files are copied: a clean close of the last
             // connection would fold the WAL into the main file and delete it, leaving no log to
             // make unreadable.
             auto store = KeyValueStore::Open(scratch.Path());
             store->SetInt("CurrentLevel", 37);
             WriteFile(data / "prefs.sqlite3", ReadFile(scratch.Path() / "prefs.sqlite3"));
             WriteFile(data / "prefs.sqlite3-wal", ReadFile(scratch.Path() / "prefs.sqlite3-wal"));
             ASSERT_GT(fs::file_size(data / "prefs.sqlite3-wal"), 0u);
             // Only the main file goes to the user. The log keeps its owner and gets mode 0600, so
             // the main file can be read but its newest saves cannot.
             GiveTo(user, data / "prefs.sqlite3");
             ASSERT_EQ(chmod((data / "prefs.sqlite3-wal").c_str(), 0600), 0);
         },
         "prefs.sqlite3-wal", true},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        TempDir data;
        GiveTo(user, data.Path());
        c.arrange(user, data.Path());
        if (HasFatalFailure()) return;
        const auto before = Snapshot(data.Path());

        rubout_test::RunAs(user, [&](ChildChecks& check) {
            log::Capture capture;
            auto store = KeyValueStore::Open(data.Path());
            check.Expect(store->IsInMemory(), "the store is not in memory");
            // In the first two cases the second name is already part of the path, so only the WAL
            // case asks for more: its line must also name prefs.sqlite3-wal.
            check.Expect(ErrorsWith(capture, {(data.Path() / "prefs.sqlite3").string(), c.unreadable,
                                              "Permission denied"}) == 1,
                         "no line names the file and the reason:" + ErrorLines(capture));
            check.Expect(ErrorsWith(capture, {"progress will not be kept"}) == 1,
                         "the fallback is not reported:" + ErrorLines(capture));
            check.Expect(ErrorsWith(capture, {"moving it aside"}) == 0,
                         "an unreadable store was taken for a damaged one:" + ErrorLines(capture));
            ExpectWorkingInMemory(check, *store);
        });

        // Covers the whole folder, since a stray -shm or a changed WAL would matter as much as a
        // changed main file.
        EXPECT_TRUE(Snapshot(data.Path()) == before) << "the folder was changed";
    }
}

TEST_F(StoreAccessTest, AStoreThatCannotBeCreatedFallsBackToMemory) {
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    rubout_test::RunAs(user, [&](ChildChecks& check) {
        log::Capture capture;
        auto store = KeyValueStore::Open(dir.Path());
        check.Expect(store->IsInMemory(), "the store is not in memory");
        check.Expect(ErrorsWith(capture, {File().string()}) >= 1,
                     "the file is not named:" + ErrorLines(capture));
        check.Expect(ErrorsWith(capture, {"progress will not be kept"}) == 1,
                     "the fallback is not reported:" + ErrorLines(capture));
        ExpectWorkingInMemory(check, *store);
    });
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(StoreAccessTest, ADamagedStoreThatCannotBeMovedIsLeftAsItWas) {
    const std::string garbage(4096, '\x5a');
    WriteFile(File(), garbage);
    GiveTo(user, File());
    // Comes after the file is written and given away, since an ordinary user could not create it
    // in a folder of mode 0555. The child can read and write the file but not rename it.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    rubout_test::RunAs(user, [&](ChildChecks& check) {
        log::Capture capture;
        auto store = KeyValueStore::Open(dir.Path());
        check.Expect(store->IsInMemory(), "the store is not in memory");
        check.Expect(ErrorsWith(capture, {File().string()}) >= 1,
                     "the file is not named:" + ErrorLines(capture));
        ExpectWorkingInMemory(check, *store);
    });
    EXPECT_TRUE(ReadFile(File()) == garbage);
    EXPECT_TRUE(NamesStartingWith(dir.Path(), "prefs.sqlite3.corrupt-").empty());
}

TEST_F(StoreAccessTest, AFileThatStopsTakingWritesMovesTheSessionIntoMemoryOnce) {
    SaveProgress(dir.Path());
    GiveTo(user, File());
    rubout_test::RunAs(user, [&](ChildChecks& check) {
        log::Capture capture;
        auto store = KeyValueStore::Open(dir.Path());
        check.Expect(!store->IsInMemory(), "the store did not open on disk");
        // This write also puts a WAL beside the store before its size is asked for below;
        // file_size throws for a missing file.
        store->SetInt("Sound", 1);
        // As a full disk does: no file may grow past what it holds now.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child. One limit holds for all files of the process, so it is set to the larger of the
        // two sizes.
        std::uintmax_t largest = 0;
        for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"})
            largest = std::max(largest, fs::file_size(dir.Path() / name));
        rlimit limit{static_cast<rlim_t>(largest), static_cast<rlim_t>(largest)};
        check.Expect(setrlimit(RLIMIT_FSIZE, &limit) == 0, "cannot limit file sizes");

        // These 262144 bytes have to pass through the WAL, which cannot grow that far, so the save
        // fails and the value must go to memory.
        store->SetString("Story", std::string(256 * 1024, 's'));
        store->SetInt("CurrentLevel", 38);
        check.Expect(store->IsInMemory(), "the store stays on a file that takes no writes");
        check.Expect(store->GetString("Story").size() == 256 * 1024, "the write that failed was lost");
        check.Expect(store->GetInt("CurrentLevel") == 38, "a later write was lost");
        check.Expect(store->GetString("Lang") == "pt", "what the file held was not carried over");
        check.Expect(ErrorsWith(capture, {"cannot save key 'Story' in store " + File().string(),
                                          "progress will not be kept"}) == 1,
                     "the first failed save does not say so:" + ErrorLines(capture));
        check.Expect(capture.Count(Level::Error) == 1, "said more than once:" + ErrorLines(capture));
        ExpectWorkingInMemory(check, *store);
        store->DeleteAll();
        // Lang was set to "it" again just above, so only DeleteAll can have removed it.
        check.Expect(!store->HasKey("Lang"), "delete all did not reach the memory store");
        check.Expect(capture.Count(Level::Error) == 1, "the later saves complained:" + ErrorLines(capture));
    });
}

}  // namespace
}  // namespace engine
