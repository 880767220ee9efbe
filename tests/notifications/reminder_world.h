#pragma once
// One run of the game as the reminders see it: the platform services (with
// the app's store and a chosen permission answer), the progress store with
// its text tables, and the services object carrying the NotificationManager.
// A second ReminderWorld over the same Installation is the next run on the
// same phone.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/services.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"
#include "sdk/services/notification_manager.h"
#include "tests/support/temp_dir.h"

namespace reminders_test {

using Vexlor::Scripts::NotiDes;
using Vexlor::Scripts::NotificationManager;
using Vexlor::Scripts::NotiTimeType;

// A moment on the local clock, whatever the machine's time zone.
inline platform::WallTime Local(int year, int month, int day, int hour = 9, int minute = 0) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so January 2025 is stored as year 125,
    // month 0.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

// The phone: its storage and the content the game ships with.
struct Installation {
    Installation() {
        WriteTable("text/lang_ui.json", {{"LevelNotiTitle", "Level X is waiting"},
                                         {"LevelNotiDes", "Come back and play"},
                                         {"outGameLongTimeTitle", "We miss you"},
                                         {"outGameLongTimeDes", "Puzzles are waiting"},
                                         {"stuckHintTitle", "Stuck on X: Y?"},
                                         {"stuckHintDes", "A hint is ready"}});
        WriteTable("text/lang_levels.json", {{"7", "the sleepy cat"}});
        WriteTable("text/lang_chap.json", {{"Chapter1 7", "the haunted house"}});
        WriteTable("text/lang_title.json", {});
    }

    void WriteTable(const std::string& file,
                    const std::vector<std::pair<std::string, std::string>>& rows) const {
        std::string out = "{\"ListMap\": [";
        for (size_t i = 0; i < rows.size(); ++i) {
            out += i ? ",\n{" : "\n{";
            out += "\"Level\": \"" + rows[i].first + "\"";
            for (const char* language : {"English", "Chinese", "Russian", "Portuguese", "Arabic", "Greek",
                                         "Spanish", "Korean", "Japanese", "French", "Vietnamese"})
                out += std::string(", \"") + language + "\": \"" + rows[i].second + "\"";
            out += "}";
        }
        std::filesystem::create_directories((content.Path() / file).parent_path());
        std::ofstream(content.Path() / file, std::ios::binary) << out << "\n]}";
    }

    // The order of members matters: the store opens inside data, so data is declared first, and
    // destruction in reverse closes the store before its folder goes.
    rubout_test::TempDir data;
    rubout_test::TempDir content;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(data.Path());
};

struct RunSettings {
    platform::NotificationPermission permission = platform::NotificationPermission::Granted;
    bool notiActive = true;
    bool debug = false;
    // A fixed start instead of the machine's current time keeps calendar results repeatable.
    platform::WallTime start = Local(2025, 1, 10, 9, 0);
    uint64_t seed = 1;
};

class ReminderWorld {
  public:
    explicit ReminderWorld(Installation& phone, RunSettings settings = {})
        : world(std::make_unique<engine::World>(engine::WorldOptions{.seed = settings.seed})) {
        platform::ServicesOptions options;
        options.dataDir = phone.data.Path();
        options.contentRoot = phone.content.Path();
        options.remoteConfigSource = "";
        options.wallClockStart = settings.start;
        options.store = phone.store.get();
        options.notificationPermission = settings.permission;
        services = &world->AddSubsystem<platform::Services>(*world, options);
        ProgressHub& hub = world->AddSubsystem<ProgressHub>(phone.store.get(), phone.content.Path());
        hub.SetDeviceLanguage("en_US.UTF-8");

        engine::World::ActivationBatch batch(*world);
        manager = world->CreateObject("Services")->AddComponent<NotificationManager>();
        manager->NotiActive = settings.notiActive;
        manager->DebugEnable = settings.debug;
        pref = world->CreateObject("Persistent")->AddComponent<PrefManager>();
        pref->langUIFile = {"text/lang_ui.json"};
        pref->langChapFile = {"text/lang_chap.json"};
        pref->langTitleFile = {"text/lang_title.json"};
        pref->langFile = {"text/lang_levels.json"};
        // One chapter, so chapter-mode titles have a chapter name to key by.
        pref->levelChapters.push_back(LevelChapter{.name = "Chapter1", .TotalLevel = 5});
    }

    // The services came up: what the FirebaseManager does once its check passes.
    void ServicesUp() { manager->createNotiChannel("22"); }

    // The catalogue as a level load at `level` leaves it (after the game
    // start's come-back pair).
    void PlayLevel(int level, int map = 7, bool chapter = false) {
        pref->SetCurrentLevel(level);
        pref->currentMapInfo = [map, chapter] { return PrefManager::PlayedMap{map, chapter, 0}; };
        pref->SetNotiDes();
    }

    void Leave() { world->SetPaused(true); }
    void Return() { world->SetPaused(false); }

    const std::vector<platform::PostedNotification>& Pending() const {
        return services->notifications().Pending();
    }
    const std::vector<platform::WorkItem>& Work() const { return services->workScheduler().Items(); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const NotiDes& d : manager->notiDesList) out.push_back(d.NameNoti);
        return out;
    }

    // Analytics events of this run with this name.
    std::vector<platform::AnalyticsEvent> Events(std::string_view prefix) const {
        // Matching is by prefix, so "notification_clicked" also collects
        // "notification_clicked_LevelNoti".
        std::vector<platform::AnalyticsEvent> out;
        for (const auto& e : services->analytics().Events())
            if (e.name.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    int64_t InSeconds(const platform::PostedNotification& n) const {
        // Measured from the platform's clock at the time of the call. The cast drops any part of a
        // second.
        return std::chrono::duration_cast<std::chrono::seconds>(n.fireTime - services->WallNow()).count();
    }

    // Owns everything the three pointers below refer to, so they are valid only as long as the
    // world is.
    std::unique_ptr<engine::World> world;
    platform::Services* services = nullptr;
    NotificationManager* manager = nullptr;
    PrefManager* pref = nullptr;
};

// The named parameters of an event as "name=value" texts, in order.
inline std::vector<std::string> Parameters(const platform::AnalyticsEvent& event) {
    std::vector<std::string> out;
    for (const auto& p : event.parameters)
        out.push_back(p.name + "=" +
                      (std::holds_alternative<std::string>(p.value) ? std::get<std::string>(p.value)
                                                                    : std::string("?")));
    return out;
}

class RemindersTest : public testing::Test {
  protected:
    RemindersTest() { engine::log::SetStderrEnabled(false); }
    ~RemindersTest() override { engine::log::SetStderrEnabled(true); }

    engine::log::Capture capture;
    // Outlives the runs, since each ReminderWorld is a local of the test body and is destroyed
    // before the fixture's members.
    Installation phone;
};

}  // namespace reminders_test
