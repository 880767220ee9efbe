/*
 * Describes the level descriptor and the level controller to the engine's component registry,
 * pairing a string with each enum value and each listed member. The two enums are registered ahead
 * of Map, whose gamePlay and chooseWin fields have those types. Every string is spelled exactly
 * like the enumerator or member it stands for, so renaming one side alone separates the name from
 * the code. Nothing is created or loaded here; the values are put to use later, mainly by
 * MapController.
 */
#include "level/level_play_components.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "level/box_check.h"
#include "level/check_object_connect.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/object_check.h"
#include "level/scratch.h"
#include "progress/game_enums.h"
#include "ui/ui_controller.h"

void RegisterLevelPlayComponents(engine::ComponentRegistry& registry) {
    registry.RegisterEnum<GamePlay>(
        {{"Erase", GamePlay::Erase}, {"Story", GamePlay::Story}, {"Special", GamePlay::Special}});
    // Type of Map::chooseWin. The value names choose1 and choose2 are also the names of two Map
    // fields, which hold asset paths; the two uses are separate.
    registry.RegisterEnum<chooseType>(
        {{"None", chooseType::None}, {"choose1", chooseType::choose1}, {"choose2", chooseType::choose2}});

    // The three data strings are registered as raw text. MapController::LoadMap turns them into
    // number lists, so a malformed list shows up when the map is loaded and not here.
    registry.Register<Map>("Map")
        .Field("no", &Map::no)
        .Field("gamePlay", &Map::gamePlay)
        .Field("PhysicalMap", &Map::PhysicalMap)
        .Field("CanDrawMultiply", &Map::CanDrawMultiply)
        .Field("ObjEraseCanMove", &Map::ObjEraseCanMove)
        .Field("jointObj", &Map::jointObj)
        .Field("ObjWin", &Map::ObjWin)
        .Field("ObjLose", &Map::ObjLose)
        .Field("ObjCanMove", &Map::ObjCanMove)
        .Field("ObjCanErase", &Map::ObjCanErase)
        .Field("needRecheckJoints", &Map::needRecheckJoints)
        .Field("objContain", &Map::objContain)
        .Field("objCheckErased", &Map::objCheckErased)
        .Field("LoseEmoji", &Map::LoseEmoji)
        .Field("TutorialObj", &Map::TutorialObj)
        .Field("animWin", &Map::animWin)
        .Field("animLose", &Map::animLose)
        .Field("partHint", &Map::partHint)
        .Field("partHideWin", &Map::partHideWin)
        .Field("partHideAfterWin", &Map::partHideAfterWin)
        .Field("partShowWin", &Map::partShowWin)
        .Field("partHideLose", &Map::partHideLose)
        .Field("partShowLose", &Map::partShowLose)
        .Field("waitAfterWin", &Map::waitAfterWin)
        .Field("waitingTime", &Map::waitingTime)
        .Field("partHideAfterWin2", &Map::partHideAfterWin2)
        .Field("layer", &Map::layer)
        .Field("animShowAfterWin", &Map::animShowAfterWin)
        .Field("changeLayerAfterWin", &Map::changeLayerAfterWin)
        .Field("dataMapWin", &Map::dataMapWin)
        .Field("dataMapLose", &Map::dataMapLose)
        .Field("dataCap", &Map::dataCap)
        .Field("levelRequestENG", &Map::levelRequestENG)
        .Field("AnimMain", &Map::AnimMain)
        .Field("Anim", &Map::Anim)
        .Field("choose1", &Map::choose1)
        .Field("choose2", &Map::choose2)
        .Field("chooseWin", &Map::chooseWin);

    // Mixes references with state that play overwrites. LoadMap resets curMap, activePhysicMap,
    // activeMap, erasedSth, drawnOne and hinting and takes isChapterMode and curChapter from its
    // arguments, so values given to these through the registry last until the first load.
    // LevelAsset has to be set before Awake, which reads the level list from it.
    registry.Register<MapController>("MapController")
        .Field("uicon", &MapController::uicon)
        .Field("LevelAsset", &MapController::LevelAsset)
        .Field("curMap", &MapController::curMap)
        .Field("boxesMap", &MapController::boxesMap)
        .Field("objContain", &MapController::objContain)
        .Field("scratching", &MapController::scratching)
        .Field("effectsWin", &MapController::effectsWin)
        .Field("scr", &MapController::scr)
        .Field("hinting", &MapController::hinting)
        .Field("erasedSth", &MapController::erasedSth)
        .Field("drawnOne", &MapController::drawnOne)
        .Field("loseEvent", &MapController::loseEvent)
        .Field("capEvent", &MapController::capEvent)
        .Field("activePhysicMap", &MapController::activePhysicMap)
        .Field("emojis", &MapController::emojis)
        .Field("countdown", &MapController::countdown)
        .Field("activeMap", &MapController::activeMap)
        .Field("isChapterMode", &MapController::isChapterMode)
        .Field("curChapter", &MapController::curChapter)
        .Field("Tick", &MapController::Tick)
        .Field("noLose", &MapController::noLose)
        .Field("lose", &MapController::lose)
        .Field("isShowNoti", &MapController::isShowNoti)
        .Field("gamelevel", &MapController::gamelevel);
}
