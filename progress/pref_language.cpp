// The text tables of the store and the choice of language.
#include <cstdlib>

#include "engine/content/content_root.h"
#include "engine/log/log.h"
#include "progress/device_language.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"

// Awake calls this after the first-run set-up, and Translate finds rows only once it has run.
void PrefManager::LoadLanguage() {
    ProgressHub* hub = Hub();
    // Without a hub the tables still load from the default content folder, so labels get their
    // texts even when nothing can be stored.
    const std::filesystem::path root = hub ? hub->ContentRoot() : engine::ContentRoot();
    // Each table stands alone: a broken file costs its own texts only.
    auto load = [&](const engine::AssetPath& file, const char* field) {
        if (file.Empty()) {
            engine::log::Warning("PrefManager: {} is not set; its texts show their keys", field);
            return ListMapLanguage{};
        }
        std::vector<engine::ContentError> errors;
        ListMapLanguage table = LoadTextTable(root, file.path, errors);
        for (const engine::ContentError& e : errors) engine::log::Error("{}", e.ToString());
        return table;
    };
    languageList = load(langFile, "langFile");
    languageChapter = load(langChapFile, "langChapFile");
    langTitleChapter = load(langTitleFile, "langTitleFile");
    langUI = load(langUIFile, "langUIFile");

    // The device decides at every start, whatever was stored before.
    const std::string locale =
        hub ? hub->DeviceLocale() : LocaleFromEnvironment([](const char* name) { return std::getenv(name); });
    // The choice goes through the store and is read back on the next line. With no store the write
    // is dropped and Language() gives 0, so the field still agrees with the column Translate
    // picks.
    SetLanguage(static_cast<int>(LanguageFromLocale(locale)));
    language = static_cast<LanguageName>(Language());
}

// LangUI has no case of its own: it keeps the starting choice, as would a value outside the enum.
std::string PrefManager::Translate(std::string_view word, LanguageData table) const {
    const ListMapLanguage* rows = &langUI;
    switch (table) {
        case LanguageData::Lang:
            rows = &languageList;
            break;
        case LanguageData::LangTitle:
            rows = &langTitleChapter;
            break;
        case LanguageData::LangChap:
            rows = &languageChapter;
            break;
        default:
            break;
    }
    const MapLanguage* row = rows->Find(word);
    // The column is looked up at each call, so a changed language shows in the next translation
    // without reloading a table.
    return row ? row->Column(Language()) : std::string(word);
}
