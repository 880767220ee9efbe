#pragma once
// A fresh store in a folder of its own per test, a world with a ProgressHub
// over it, and content files written by the test itself.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "progress/languages.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"
#include "tests/support/temp_dir.h"

namespace progress_test {

namespace fs = std::filesystem;

using rubout_test::TempDir;

// A text-table row with a text in every language's column, each naming its
// column: "<text> <Column>".
inline std::string Row(const std::string& key, const std::string& text) {
    std::string row = "{\"Level\": \"" + key + "\"";
    for (const LanguageInfo& language : kLanguages) {
        const std::string column(language.column);
        row += ", \"" + column + "\": \"" + text + " " + column + "\"";
    }
    return row + "}";
}

// A text table of these rows.
inline std::string Table(const std::vector<std::string>& rows) {
    std::string out = "{\"ListMap\": [";
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? ",\n" : "\n") + rows[i];
    return out + "\n]}";
}

inline void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every entry of the store file as "int 1" or "text abc", read with SQLite
// itself so nothing the game wrote can hide from the check.
inline std::map<std::string, std::string> StoredEntries(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (sqlite3_column_type(st, 2) == SQLITE_TEXT)
                out[key] = std::string("text ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            else
                out[key] = "int " + std::to_string(sqlite3_column_int64(st, 1));
        }
    } else {
        ADD_FAILURE() << "unexpected store layout: " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every captured line, for failure messages.
inline std::string LogText(const engine::log::Capture& capture) {
    std::string out;
    for (const engine::log::Line& line : capture.Lines())
        out += std::string(engine::log::LevelName(line.level)) + ": " + line.text + "\n";
    return out;
}

// The store survives restarts; each restart is a new world, as a new run is.
class ProgressTest : public testing::Test {
  protected:
    ProgressTest() {
        engine::log::SetStderrEnabled(false);
        NewWorld();
    }
    ~ProgressTest() override {
        world.reset();
        engine::log::SetStderrEnabled(true);
    }

    void NewWorld() {
        world.reset();
        world = std::make_unique<engine::World>();
        hub = &world->AddSubsystem<ProgressHub>(store.get(), content);
        hub->SetAppVersion("1.2.3");
        hub->SetDeviceLanguage(deviceLanguage);
        hub->today = [] { return LocalDate{2024, 12, 5}; };
        hub->vibrate = [this](int ms) { pulses.push_back(ms); };
        hub->testMode = [this] { return testMode; };
    }

    // A store under a root object, set up by `author` before it wakes, as a
    // scene would set its fields.
    PrefManager* MakeStore(const std::function<void(PrefManager&)>& author = {}) {
        engine::World::ActivationBatch batch(*world);
        engine::GameObject* root = world->CreateObject("Persistent");
        PrefManager* pref = root->AddComponent<PrefManager>();
        if (author) author(*pref);
        return pref;
    }

    // A new run over the same store.
    PrefManager* Restart(const std::function<void(PrefManager&)>& author = {}) {
        NewWorld();
        return MakeStore(author);
    }

    fs::path StoreFile() const { return dataDir.Path() / "prefs.sqlite3"; }

    TempDir dataDir;
    TempDir contentDir;
    fs::path content = contentDir.Path();
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(dataDir.Path());
    std::string deviceLanguage = "en_US.UTF-8";
    bool testMode = false;
    std::vector<int> pulses;
    engine::log::Capture capture;
    std::unique_ptr<engine::World> world;
    ProgressHub* hub = nullptr;
};

}  // namespace progress_test
