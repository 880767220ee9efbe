// The reminder catalogue the store fills with localised texts.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "progress/pref_manager.h"

using Vexlor::Scripts::NotiDes;
using Vexlor::Scripts::NotificationManager;
using Vexlor::Scripts::NotiTimeType;

namespace {

// Every reminder goes on the channel the services register at start-up.
constexpr std::string_view kChannel = "22";

// The names a level load and a win replace; the come-back pair stays.
constexpr std::array<std::string_view, 5> kLevelReminders = {"LevelNoti", "stuckHint1", "stuckHint2",
                                                             "stuckHint3", "stuckHint4"};

// Needs a non-empty `from`, since an empty one matches everywhere and the loop would not end. The
// search resumes after the inserted text, so a `to` that contains `from` is not expanded again:
// "X-X" with X to 12 gives "12-12".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Matches names exactly, case included, and drops every entry with a listed name, duplicates too.
// Both planners below run it before they append, so repeated level loads do not pile up entries.
void RemoveLevelReminders(std::vector<NotiDes>& list) {
    std::erase_if(list, [](const NotiDes& d) {
        for (std::string_view name : kLevelReminders)
            if (d.NameNoti == name) return true;
        return false;
    });
}

}  // namespace

// The store's own reference wins over the static instance. The result can still be null, so each
// caller checks it before touching the list.
NotificationManager* PrefManager::Notifications() const {
    if (NotificationManager* m = notificationManager.Get()) return m;
    return NotificationManager::Instance.Get();
}

void PrefManager::SetMissNoti() {
    NotificationManager* manager = Notifications();
    if (!manager) {
        engine::log::Warning("PrefManager: no notification manager; the come-back reminders are not planned");
        return;
    }
    const std::string title = Translate(KeyOf(languageNames::outGameLongTimeTitle), LanguageData::LangUI);
    const std::string text = Translate(KeyOf(languageNames::outGameLongTimeDes), LanguageData::LangUI);
    // Appends without removing an older pair, and RemoveLevelReminders does not know these two
    // names, so every call adds two more entries to the list.
    manager->notiDesList.emplace_back("longTime3Day", std::string(kChannel), title, text, NotiTimeType::Days,
                                      3, true);
    manager->notiDesList.emplace_back("LongTime5Day", std::string(kChannel), title, text, NotiTimeType::Days,
                                      5, true);
}

void PrefManager::SetNotiDes() {
    NotificationManager* manager = Notifications();
    if (!manager) {
        engine::log::Warning("PrefManager: no notification manager; the level reminders are not planned");
        return;
    }
    std::vector<NotiDes>& list = manager->notiDesList;
    // Has to come before the appends below, which reuse the same names and would otherwise be
    // erased with the old entries.
    RemoveLevelReminders(list);

    const std::string level = std::to_string(CurrentLevel());
    list.emplace_back(
        "LevelNoti", std::string(kChannel),
        ReplaceAll(Translate(KeyOf(languageNames::LevelNotiTitle), LanguageData::LangUI), "X", level),
        Translate(KeyOf(languageNames::LevelNotiDes), LanguageData::LangUI), NotiTimeType::Minutes, 5, true);

    // Without the hook a default PlayedMap stands in, so the hint title is still built, from the
    // key those defaults give.
    const PlayedMap played = currentMapInfo ? currentMapInfo() : PlayedMap{};
    // The same key the HUD shows the instruction by.
    const std::string levelTitle =
        Translate(LevelTextKey(played.mapNo, played.chapterMode, played.chapter),
                  played.chapterMode ? LanguageData::LangChap : LanguageData::Lang);
    // X first: a level title that itself holds an "X" stays as written.
    const std::string title = ReplaceAll(
        ReplaceAll(Translate(KeyOf(languageNames::stuckHintTitle), LanguageData::LangUI), "X", level), "Y",
        levelTitle);
    const std::string text = Translate(KeyOf(languageNames::stuckHintDes), LanguageData::LangUI);

    // Drawn now, at level load, so every absence from this level uses the
    // same delays.
    engine::Random& random = world().random();
    // Both draws advance the world's shared generator, so adding, dropping or swapping one changes
    // what later draws from it return.
    const int minutes = random.Range(5, 15);
    const int hours = random.Range(1, 4);
    // The four hints share title and text and differ only in name and delay, growing from minutes
    // to two days. A further hint must also be listed in kLevelReminders, or the old one would
    // survive the next level load.
    list.emplace_back("stuckHint1", std::string(kChannel), title, text, NotiTimeType::Minutes, minutes, true);
    list.emplace_back("stuckHint2", std::string(kChannel), title, text, NotiTimeType::Hours, hours, true);
    list.emplace_back("stuckHint3", std::string(kChannel), title, text, NotiTimeType::Days, 1, true);
    list.emplace_back("stuckHint4", std::string(kChannel), title, text, NotiTimeType::Days, 2, true);
}

void PrefManager::removeNotiAfterWin() {
    NotificationManager* manager = Notifications();
    if (!manager) {
        engine::log::Warning("PrefManager: no notification manager; the next-level reminder is not planned");
        return;
    }
    std::vector<NotiDes>& list = manager->notiDesList;
    // Takes the stuck hints out along with the old level reminder; only the level reminder is put
    // back.
    RemoveLevelReminders(list);
    // Counts on CurrentLevel() still being the level just won: at 7 the title names 8. Called
    // after the level has moved on, it would name 9.
    const std::string next = std::to_string(CurrentLevel() + 1);
    list.emplace_back(
        "LevelNoti", std::string(kChannel),
        ReplaceAll(Translate(KeyOf(languageNames::LevelNotiTitle), LanguageData::LangUI), "X", next),
        Translate(KeyOf(languageNames::LevelNotiDes), LanguageData::LangUI), NotiTimeType::Minutes, 5, true);
}
