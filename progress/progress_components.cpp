/*
 * Ties the names used in scene data to the enums, components and member fields of the progress
 * layer. One call on a registry enters the enum names first and then the components, each with the
 * fields a scene may set. The UI key names are gathered by walking the key table, while the other
 * names are written out by hand. A string here is part of the scene format, so renaming one breaks
 * scenes that use it, whereas a C++ member can be renamed freely.
 */
#include "progress/progress_components.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component_registry.h"
#include "progress/audio_manager.h"
#include "progress/language_update.h"
#include "progress/not_destroy_on_load.h"
#include "progress/pref_manager.h"

namespace {

// Scenes name the UI keys as the table rows spell them ("Level", "rec").
std::vector<std::pair<std::string, languageNames>> UiKeyNames() {
    // Counts up from 0 until KeyOf gives an empty key, so a new key at the end is picked up
    // without an edit here. The enum values must run without gaps: an empty key in the middle
    // would hide all that follow it.
    std::vector<std::pair<std::string, languageNames>> names;
    for (int i = 0;; ++i) {
        const auto name = static_cast<languageNames>(i);
        const std::string_view key = KeyOf(name);
        if (key.empty()) break;
        names.emplace_back(std::string(key), name);
    }
    return names;
}

}  // namespace

void RegisterProgressComponents(engine::ComponentRegistry& registry) {
    registry.RegisterEnum<languageNames>(UiKeyNames());
    // These names are listed by hand, so a new table kind needs its own entry before a scene can
    // name it.
    registry.RegisterEnum<LanguageData>({{"LangUI", LanguageData::LangUI},
                                         {"LangChap", LanguageData::LangChap},
                                         {"LangTitle", LanguageData::LangTitle},
                                         {"Lang", LanguageData::Lang}});
    // Run-time state such as levelDes or procChapter is left out, so a scene cannot set it.
    // PlayerData names the first-run marker: changing it in a scene makes existing players look
    // new, and Awake then resets their settings and level.
    registry.Register<PrefManager>("PrefManager")
        .Field("PickLevel", &PrefManager::PickLevel)
        .Field("targetFPS", &PrefManager::targetFPS)
        .Field("PlayerData", &PrefManager::PlayerData)
        .Field("_cdADS", &PrefManager::_cdADS)
        .Field("PrivacyPolicyLink", &PrefManager::PrivacyPolicyLink)
        .Field("emailCSKH", &PrefManager::emailCSKH)
        .Field("packagename", &PrefManager::packagename)
        .Field("adsChapter", &PrefManager::adsChapter)
        .Field("langFile", &PrefManager::langFile)
        .Field("langChapFile", &PrefManager::langChapFile)
        .Field("langTitleFile", &PrefManager::langTitleFile)
        .Field("langUIFile", &PrefManager::langUIFile)
        .Field("defMap", &PrefManager::defMap)
        .Field("chapterReq", &PrefManager::chapterReq)
        .Field("fonts", &PrefManager::fonts)
        .Field("chaptersFile", &PrefManager::chaptersFile)
        .Field("notificationManager", &PrefManager::notificationManager);
    registry.Register<NotDestroyOnLoad>("NotDestroyOnLoad");
    registry.Register<AudioManager>("AudioManager")
        .Field("BGMusic", &AudioManager::BGMusic)
        .Field("ChristmasMusic", &AudioManager::ChristmasMusic)
        .Field("Win", &AudioManager::Win)
        .Field("Btn", &AudioManager::Btn)
        .Field("WinGS", &AudioManager::WinGS)
        .Field("pref", &AudioManager::pref)
        .Field("audioSound", &AudioManager::audioSound)
        .Field("audioMusic", &AudioManager::audioMusic);
    registry.Register<LanguageUpdate>("LanguageUpdate")
        .Field("autoLoad", &LanguageUpdate::autoLoad)
        .Field("no", &LanguageUpdate::no)
        .Field("language", &LanguageUpdate::language)
        .Field("languageData", &LanguageUpdate::languageData);
}
