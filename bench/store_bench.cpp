// Saving one setting: the store against rewriting a whole JSON save file.
//
// Both hold the same 40 entries (ints plus the strings a game keeps: chapter
// lists, a consent string) and both survive the process being killed the
// moment the call returns; neither waits for an fsync per save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// Times the overwrite of one existing integer entry in two ways: through engine::KeyValueStore,
// and by dumping a whole JSON object to a temporary file that is renamed over the real one. Both
// benchmarks load the same sample entries before their timed loop, so filling stays out of the
// figures. Each run works in its own temporary folder, which is deleted when the run ends.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and names
        // the real folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "rubout-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // A copy would delete the same folder a second time, while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

struct Entry {
    std::string key;
    bool isText;
    int number;
    std::string text;
};

// 40 entries shaped like a real save.
std::vector<Entry> SampleEntries() {
    std::vector<Entry> entries;
    for (int i = 0; i < 30; ++i) entries.push_back({"Level" + std::to_string(i) + "Stars", false, i % 4, ""});
    for (int i = 0; i < 8; ++i) {
        entries.push_back({"Chapter" + std::to_string(i) + "Done", true, 0, "1,2,3,4,5,6,7,8,9,10,11,12"});
    }
    entries.push_back({"Lang", true, 0, "en"});
    entries.push_back({"Consent", true, 0, std::string(120, 'C')});
    return entries;
}

// Has to be one of the sample keys (Level0Stars to Level29Stars), so that both benchmarks
// overwrite an entry and stay at 40.
constexpr const char* kWrittenKey = "Level17Stars";

void BM_StoreSetInt(benchmark::State& state) {
    TempFolder folder;
    auto store = engine::KeyValueStore::Open(folder.path);
    if (store->IsInMemory()) {
        state.SkipWithError("store fell back to memory");
        return;
    }
    for (const Entry& e : SampleEntries()) {
        if (e.isText) {
            store->SetString(e.key, e.text);
        } else {
            store->SetInt(e.key, e.number);
        }
    }
    int value = 0;
    // The rising value makes each write differ from the one before it.
    for (auto _ : state) store->SetInt(kWrittenKey, ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInt);

void BM_JsonRewriteSave(benchmark::State& state) {
    TempFolder folder;
    nlohmann::json prefs = nlohmann::json::object();
    for (const Entry& e : SampleEntries()) {
        if (e.isText) {
            prefs[e.key] = e.text;
        } else {
            prefs[e.key] = e.number;
        }
    }
    const fs::path file = folder.path / "prefs.json";
    const fs::path temp = folder.path / "prefs.json.tmp";
    int value = 0;
    for (auto _ : state) {
        prefs[kWrittenKey] = ++value;
        {
            // The inner block closes the stream, and so flushes it, before the rename.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << prefs.dump();
            if (!out.good()) {
                state.SkipWithError("cannot write the temporary file");
                break;
            }
        }
        std::error_code ec;
        // On POSIX the rename replaces the old file in one step, so a killed process leaves either
        // the old save or the new one.
        fs::rename(temp, file, ec);
        if (ec) {
            state.SkipWithError("cannot rename the temporary file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonRewriteSave);

}  // namespace

BENCHMARK_MAIN();
