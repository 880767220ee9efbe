/*
 * Chooses the map to play, clones its template and sets the scene up for it. Awake reads the level
 * list, and without it there is nothing to clone. LoadMap then does the main work: it takes a map
 * number from the progress store, has FindMap turn it into a template, keeps the clone's Map as
 * curMap and writes the map's numbers into the check boxes by position. The store's current map
 * number and gamelevel are updated along the way, also when a fallback is played. After a failed
 * load curMap is empty, and the methods here that read it test for that.
 */
#include "level/map_controller.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "ads_policy/ad_ids.h"
#include "ads_policy/ads_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/template.h"
#include "engine/core/template_library.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_splitter.h"
#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "level/box_check.h"
#include "level/d3.h"
#include "level/level_data_check.h"
#include "level/scratch.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/notification_manager.h"
#include "ui/setting_popup.h"
#include "ui/ui_controller.h"

using Vexlor::Scripts::FirebaseManager;
using Vexlor::Scripts::NotificationManager;

namespace {

// Entry i of a per-chapter list, when there is one.
const int* ChapterEntry(const std::vector<int>& list, int index) {
    // The pointer leads into the caller's list and is good only until that list changes.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// The number in a template name "Level 0012", when it has one.
std::optional<int> MapNumberOf(std::string_view name) {
    // Whatever follows the prefix has to be a number to its last character: "Level 0012" gives 12,
    // while "Level 12b" and a bare "Level " give nothing.
    constexpr std::string_view prefix = "Level ";
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return value;
}

}  // namespace

void MapController::Awake() {
    map = this;
    // The store may not exist yet at this point, so LoadMap installs the hook again.
    if (PrefManager* pref = PrefManager::pref.Get()) ShareMapInfo(*pref);
    const engine::TemplateLibrary* templates = world().Templates();
    if (!templates) {
        engine::log::Error("MapController: no template library in this world; level list {} is not read",
                           LevelAsset.path);
        // The level list stays empty here, so a later LoadMap ends in FirstAvailableMap's error
        // with no map.
        return;
    }
    if (LevelAsset.Empty()) {
        engine::log::Error("MapController: LevelAsset is not set; there are no maps to play");
        return;
    }
    std::vector<engine::ContentError> errors;
    levelList = LevelList::Load(*templates, LevelAsset.path, errors);
    for (const engine::ContentError& error : errors) engine::log::Error(error.ToString());
}

void MapController::Start() { RandomiconBonus(); }

void MapController::OnDestroy() {
    // Another controller may have put itself in `map` since; only our own entry is cleared.
    if (map == this) map.Reset();
}

void MapController::Update() {
    if (curMap && curMap->gamePlay == GamePlay::Story && uicon) uicon->showChooseBtn(isStarted());
}

void MapController::ShareMapInfo(PrefManager& pref) {
    // The reminders name the level being played; the store sits below this
    // layer and asks through the hook.
    pref.currentMapInfo = [self = engine::Ref<MapController>(this)]() -> PrefManager::PlayedMap {
        // The hook sits in the store and can be called after this controller is gone or while no
        // map is loaded; it then answers with an empty PlayedMap.
        if (!self || !self->curMap) return {};
        return {self->curMap->no, self->isChapterMode, self->curChapter};
    };
}

bool MapController::Playing() const { return uicon && uicon->playing; }

int MapController::ChapterProgress() const {
    PrefManager* pref = PrefManager::pref.Get();
    const int* entry = pref ? ChapterEntry(pref->curProcChapter, curChapter) : nullptr;
    if (!entry) {
        engine::log::Error("MapController: chapter {} has no progress entry", curChapter);
        return 0;
    }
    return *entry;
}

int MapController::MapForChapterStep() {
    PrefManager* pref = PrefManager::pref.Get();
    const LevelChapter* chapter = pref ? pref->FindChapterByNum(curChapter) : nullptr;
    if (!chapter || chapter->maps.empty()) return GetMapForCurrentLevel();
    const int step = ChapterProgress();
    const int count = static_cast<int>(chapter->maps.size());
    if (step < 0 || step >= count) {
        // A stored pass from before the chapter's list changed: play its
        // first step again rather than a map of another chapter.
        engine::log::Error("MapController: chapter {} has no map for step {}; playing its first", curChapter,
                           step + 1);
        return chapter->maps.front();
    }
    // Progress counts the steps already passed, so it is also the index of the next one: progress
    // 2 plays maps[2], the third map, which the logs and events call step 3.
    return chapter->maps[static_cast<size_t>(step)];
}

void MapController::ShowChapterStars(int count) const {
    if (!uicon) return;
    const std::vector<engine::Ref<engine::GameObject>>& stars = uicon->starsChapter();
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::GameObject* star = stars[i].Get();
        if (!star) continue;
        const bool shown = static_cast<int>(i) < count;
        if (star->ActiveSelf() != shown) star->SetActive(shown);
    }
}

// The order matters: flags are reset, the old map is retired, a number is chosen, its template is
// cloned, and only then are the UI, the events and the boxes set from the new map. `pickLevel`
// keeps the store's current map as the caller left it. `reloadPhys` only holds back the tracking
// events. `opengame` adds the notification callback and the opening event.
void MapController::LoadMap(bool isChapter, int chapter, bool reloadPhys, bool opengame, bool pickLevel) {
    PrefManager* pref = PrefManager::pref.Get();
    if (!pref) {
        engine::log::Error("MapController: no progress store; no level can be chosen");
        return;
    }
    // The scene's wiring was checked when it was built; past that a missing
    // UI is our own fault.
    RUBOUT_ASSERT(uicon, "MapController on '{}' has no UIController", gameObject().Path());
    if (!uicon) return;
    UIController& ui = *uicon;
    // Raised before the steps that can fail, so sequences of the old level are outdated even if no
    // new map comes up.
    ++loadCount;
    // The old map's stroke ends here even when no new map can be loaded.
    if (scr) scr->EndStroke();
    ShareMapInfo(*pref);

    AdsManager::OnPlayLevel();
    if (AdsManager::Instance)
        AdsManager::Instance->ShowBannerWithDistance(BannerID::BANNER_COLLAP_PLAY, BannerID::BANNER_PLAY);

    ui.doneChapter = false;
    isChapterMode = isChapter;
    pref->SetIsCurGameNormal(true);
    // MapForChapterStep and ChapterProgress read curChapter, so it has to be set before a map is
    // chosen.
    curChapter = chapter;
    activePhysicMap = false;
    activeMap = false;
    erasedSth = false;
    drawnOne = false;
    ui.canInteract = true;
    hinting = false;

    if (curMap) {
        // Destruction waits for the end of the frame; switched off now, the
        // old pieces leave the physics before the fresh copy's first step,
        // so a ball lying in the old goal cannot win the new one.
        curMap->gameObject().SetActive(false);
        world().Destroy(&curMap->gameObject());
    }
    // Emptied at once, so the early returns below leave no reference to the map just retired.
    curMap.Reset();

    engine::log::Info("CurrentMap: {}", pref->CurrentMap());
    if (!pickLevel) pref->SetCurrentMap(isChapter ? MapForChapterStep() : GetMapForCurrentLevel());
    engine::log::Info("CurrentMap: {}", pref->CurrentMap());

    // FindMap can rewrite the store's current map when it falls back, so code further down reads
    // the number from the store again instead of keeping an earlier copy.
    const engine::Template* chosen = FindMap(pref->CurrentMap(), isChapter, chapter);
    if (!chosen) return;  // FindMap said why
    engine::GameObject* clone = engine::Instantiate(world(), *chosen, objContain.Get());
    curMap = clone ? clone->GetComponent<Map>() : nullptr;
    if (!curMap) {
        engine::log::Error("MapController: template {} has no Map on its root; nothing to play",
                           chosen->Name());
        // A clone that cannot be played must not stay behind under objContain.
        if (clone) world().Destroy(clone);
        return;
    }

    if (opengame && NotificationManager::Instance) NotificationManager::Instance->checkCallback();
    // Unused assets: the renderer's caches keep what they loaded and have no
    // call to let go of it, so there is nothing to ask for here.

    pref->SetGamePlay(curMap->gamePlay);
    // Both answers come from the store, so they are read only after SetGamePlay has told it the
    // new map's kind.
    const bool story = pref->isPlayStory();
    const bool special = pref->isPlaySpecial();

    ui.ActiveBtnBar(false, true);
    ui.changedSprErase();

    if (engine::ui::Image* icon = ui.iconBonus()) {
        engine::GameObject& iconObject = icon->gameObject();
        // The bonus icon is hidden below level 3 and in chapters. A new picture is drawn only when
        // the icon comes back from hidden, so it stays the same from one normal level to the next.
        if (pref->CurrentLevel() < 3 || isChapterMode) {
            if (iconObject.ActiveSelf()) iconObject.SetActive(false);
        } else if (!iconObject.ActiveSelf()) {
            iconObject.SetActive(true);
            RandomiconBonus();
        }
    }

    if (!isChapter) {
        // Story maps come up in normal play too, and their answers are
        // buttons: give them the map's pictures as a chapter load does.
        if (story) ui.changeSprite();
        const int level = pref->CurrentLevel();
        for (int index = 0; index < pref->maxChapter(); ++index) {
            const int* req = ChapterEntry(pref->chapterReq, index);
            const int* unlocked = ChapterEntry(pref->chapterUnlocked, index);
            if (!req || !unlocked) continue;
            // A chapter is announced on the level right after its requirement: with a requirement
            // of 4, at level 5, if it is still locked and isShowNoti is not set. A requirement of
            // 1 would fall on level 2 and is held back by the last test. The break limits a load
            // to one announcement.
            if (*req + 1 == level && !isShowNoti && *unlocked == 0 && level >= 3) {
                ui.pausing = true;
                ui.SwitchPopup(Popup::NotiChap);
                ui.ShowChapter(index);
                break;
            }
        }
    } else if (story) {
        const int step = ChapterProgress();
        ui.changeSprite();
        ui.storyPrecessUpdate(step);
        // The reload flag is raised only while the story is still on the step noted in noLose and
        // `lose` is set. On any other story load a raised flag is taken down and noLose goes back
        // to its starting value.
        if (step == noLose && lose) {
            ui.SetReloadMap(true);
        } else if (ui.reloadMap()) {
            noLose = -1;
            ui.SetReloadMap(false);
        }
    } else {
        const int step = ChapterProgress();
        // Step 3 puts the bar at 0.6 and lights stars 0 to 2.
        if (engine::ui::Slider* bar = ui.chapterPross()) bar->SetValue(static_cast<float>(step) / 5.0f);
        ShowChapterStars(step);
    }

    // A reload after a failed cap is the same play going on, so it sends no event.
    if (!reloadPhys) {
        if (opengame) FirebaseManager::TrackEvent("OPEN_GAME_IN_LEVEL_" + D3(pref->CurrentLevel()));
        if (!isChapterMode) {
            FirebaseManager::TrackEvent("PLAY_LEVEL_" + D3(pref->CurrentLevel()));
            FirebaseManager::TrackEvent("PLAY_MAP_" + D3(pref->CurrentMap()));
        } else if (special) {
            FirebaseManager::TrackEvent("PLAY_LEVEL_CHRISTMAS_2024_LEVEL_" +
                                        std::to_string(ChapterProgress() + 1));
        } else {
            FirebaseManager::TrackEvent("PLAY_CHAPTER_" + std::to_string(curChapter) + "_" +
                                        std::to_string(ChapterProgress() + 1));
        }
    }

    // The clone cannot be null here, since curMap was taken from it and tested above.
    clone->transform().SetLocalScale(engine::Vec3(0.9f, 0.9f, 0.9f));

    if (!story) {
        for (const std::string& problem : CheckLevelData(*curMap, boxesMap.size()))
            engine::log::Error("{}: {}", chosen->Name(), problem);
        const std::vector<int> win = ReadLevelData(curMap->dataMapWin);
        loseEvent.clear();
        if (!curMap->dataMapLose.empty()) loseEvent = ReadLevelData(curMap->dataMapLose);
        // capEvent is renewed only for physical maps. On other maps an older list stays in place,
        // but ActiveMap returns before reading it.
        if (curMap->PhysicalMap) {
            capEvent.clear();
            if (!curMap->dataCap.empty()) capEvent = ReadLevelData(curMap->dataCap);
        }
        if (engine::GameObject* tutorial = curMap->TutorialObj.Get()) tutorial->SetActive(!ui.testMode);

        // Entries a short list lacks read as 0 (the check above named them).
        auto entry = [](const std::vector<int>& list, size_t i) { return i < list.size() ? list[i] : 0; };
        if (curMap->PhysicalMap) {
            // Without a cap list the boxes are not given a status here; ActiveMap looks at them
            // only when capEvent has entries.
            if (!capEvent.empty()) {
                for (size_t i = 0; i < boxesMap.size(); ++i) {
                    if (BoxCheck* box = boxesMap[i].Get()) {
                        // With a cap list of 0, 1, 2 and four boxes, the statuses become 0, 1, 2,
                        // 0.
                        box->status = entry(capEvent, i);
                        box->active = false;
                    }
                }
            }
            for (const engine::Ref<engine::GameObject>& piece : curMap->ObjCanErase) {
                engine::GameObject* object = piece.Get();
                // A piece whose template already carries a splitter keeps that one and gets no
                // second.
                if (object && !object->GetComponent<engine::DestructibleSplitter>())
                    object->AddComponent<engine::DestructibleSplitter>();
            }
        } else {
            for (size_t i = 0; i < boxesMap.size(); ++i) {
                if (BoxCheck* box = boxesMap[i].Get()) {
                    // One box takes its number from both lists at the same position: win 1, 0 and
                    // lose 0, 2 give box 0 the pair 1 and 0, and box 1 the pair 0 and 2.
                    box->status = entry(win, i);
                    box->status2 = entry(loseEvent, i);
                    box->active = false;
                }
            }
        }
    }

    pref->SetNotiDes();
    ui.gamePopUpChangeTextLevel();
    if (engine::GameObject* tick = Tick.Get()) tick->SetActive(false);
    // The settings popup holds play back while it shows.
    if (!(ui.setting && ui.setting->show)) ui.playing = true;
    // Story boxes start active and all others inactive, whatever state the last map left them in.
    ResetBoxes(false, story);
    if (engine::GameObject* tool = scratching.Get()) tool->SetActive(!story);
}

int MapController::GetMapForCurrentLevel() {
    PrefManager* pref = PrefManager::pref.Get();
    if (!pref) return 0;
    const int level = pref->CurrentLevel();
    // Levels count from 1, so level 1 reads levelDes[0]. This relies on the level being at least 1
    // and on levelDes holding maxLevelMap() entries.
    if (level <= pref->maxLevelMap()) return pref->levelDes[static_cast<size_t>(level - 1)];
    // Past the table the map is drawn with the world's random numbers, so two calls for the same
    // level can give different maps.
    if (std::optional<int> drawn = pref->DrawFromPool(world().random())) return *drawn;
    engine::log::Error("MapController: no map in the table or the pool for level {}", level);
    return pref->CurrentMap();
}

const engine::Template* MapController::TemplateNamed(const std::string& name) const {
    // The first entry with the name decides, even if it carries no template; a later duplicate is
    // not looked at.
    for (const LevelNormal& entry : levelList.Level)
        if (entry.name == name) return entry.Level;
    return nullptr;
}

// Tries the number asked for, then one redraw, then the first map that has a template. The redraw
// goes through the normal level's choice even when a chapter asked. gamelevel ends up naming the
// template returned, and the two unnamed parameters have no effect.
const engine::Template* MapController::FindMap(int level, bool /*isChapter*/, int /*chapter*/) {
    gamelevel = LevelTemplateName(level);
    if (const engine::Template* found = TemplateNamed(gamelevel)) return found;

    // Draw once more. Inside the level-to-map table the draw gives the same
    // map again, so a second miss falls back instead of drawing forever.
    const std::string missing = gamelevel;
    engine::log::Warning("MapController: no template for {} in {}; drawing another map", missing,
                         LevelAsset.path);
    if (PrefManager* pref = PrefManager::pref.Get()) {
        pref->SetCurrentMap(GetMapForCurrentLevel());
        gamelevel = LevelTemplateName(pref->CurrentMap());
        if (const engine::Template* found = TemplateNamed(gamelevel)) return found;
    }
    // gamelevel was overwritten if there was a redraw, so the name first asked for comes from the
    // copy.
    engine::log::Error(
        "MapController: no template for {} in {} (nor for {}, drawn again); playing the first map instead",
        missing, LevelAsset.path, gamelevel);
    return FirstAvailableMap();
}

// The level table goes first, in level order, so the fallback is the earliest level that can be
// played; the list's own order is used only if no map of the table has a template. Null means that
// no entry has one.
const engine::Template* MapController::FirstAvailableMap() {
    PrefManager* pref = PrefManager::pref.Get();
    if (pref) {
        for (int mapNumber : pref->levelDes) {
            const std::string name = LevelTemplateName(mapNumber);
            if (const engine::Template* found = TemplateNamed(name)) {
                gamelevel = name;
                pref->SetCurrentMap(mapNumber);
                return found;
            }
        }
    }
    for (const LevelNormal& entry : levelList.Level) {
        if (!entry.Level) continue;
        gamelevel = entry.name;
        // An entry whose name holds no number is still played, but the store's current map then
        // stays as it was.
        if (std::optional<int> number = MapNumberOf(entry.name); number && pref) pref->SetCurrentMap(*number);
        return entry.Level;
    }
    engine::log::Error("MapController: level list {} holds no template at all; nothing to load",
                       LevelAsset.path);
    return nullptr;
}

// Clears the mask and puts the boxes back to their starting state. After a loss it also shows the
// tutorial, except on story maps and in test mode. LoadMap passes `lost` as false, so a fresh map
// does not get its tutorial from here.
void MapController::ResetBoxes(bool lost, bool storyMode) {
    if (scr) scr->OffMask(lost);
    if (lost && !storyMode && !(uicon && uicon->testMode) && curMap) {
        if (engine::GameObject* tutorial = curMap->TutorialObj.Get(); tutorial && !tutorial->ActiveSelf())
            tutorial->SetActive(true);
    }
    for (const engine::Ref<BoxCheck>& box : boxesMap)
        if (box) box->active = storyMode;
}

void MapController::CheckMode() {
    for (const engine::Ref<BoxCheck>& box : boxesMap)
        if (box) box->ChangeMode();
}

void MapController::RandomiconBonus() {
    PrefManager* pref = PrefManager::pref.Get();
    // With no chapters the range below would be empty, so the icon keeps its picture.
    if (!pref || pref->maxChapter() <= 0) return;
    const int index = world().random().Range(0, pref->maxChapter());
    const LevelChapter* chapter = pref->FindChapterByNum(index);
    engine::ui::Image* icon = uicon ? uicon->iconBonus() : nullptr;
    if (chapter && icon) icon->SetSprite(chapter->iconChap.path);
}

bool MapController::isStarted() const {
    if (!curMap || !curMap->AnimMain) return false;
    // The state name must match exactly. Update passes the answer to showChooseBtn each frame on
    // story maps, so renaming this state in the animation would change what the choice buttons are
    // told.
    return curMap->AnimMain->CurrentStateName(0) == "idle";
}

bool MapController::isEnd() const {
    // The story's end is read from the main animation, so a map without one
    // has not ended (rather than reading an absent animation).
    if (!curMap || !curMap->AnimMain) return false;
    // Only these two looping states count as the end; in any other state the story is still
    // running.
    const std::string_view state = curMap->AnimMain->CurrentStateName(0);
    return state == "Win Loop 1" || state == "Win Loop 2";
}
