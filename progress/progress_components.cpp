#include "progress/progress_components.h"

#include "engine/core/component_registry.h"
#include "progress/audio_manager.h"
#include "progress/not_destroy_on_load.h"
#include "progress/pref_manager.h"

void RegisterProgressComponents(engine::ComponentRegistry& registry) {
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
        .Field("chaptersFile", &PrefManager::chaptersFile);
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
}
