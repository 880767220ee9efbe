/*
 * Looks through the given roots for the three components level play rests on, then tests the
 * references each one holds, collecting one line per gap. Only the first match of a type is
 * examined. The scene itself is not changed, and missing components are listed ahead of unset
 * fields.
 */
#include "app/scene_wiring.h"

#include "engine/core/game_object.h"
#include "level/map_controller.h"
#include "level/scratch.h"
#include "ui/ui_controller.h"

namespace rubout::app {

namespace {

// A null root is skipped, and null comes back when no root holds a T.
template <class T>
T* FirstUnder(const std::vector<engine::GameObject*>& roots) {
    for (const engine::GameObject* root : roots)
        if (T* found = root ? root->GetComponentInChildren<T>(true) : nullptr) return found;
    return nullptr;
}

}  // namespace

std::vector<std::string> GameSceneWiringProblems(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    // The cast lets one helper take raw pointers, references and plain bools alike.
    auto need = [&](const auto& present, const char* what) {
        if (!static_cast<bool>(present)) problems.push_back(what);
    };
    MapController* map = FirstUnder<MapController>(roots);
    UIController* ui = FirstUnder<UIController>(roots);
    scratch* tool = FirstUnder<scratch>(roots);
    need(map, "there is no MapController");
    need(ui, "there is no UIController");
    need(tool, "there is no scratch (the erase tool)");
    // Fields are looked at only on a component that was found; a missing one has its line already.
    if (map) {
        need(map->uicon, "MapController.uicon is not set");
        need(map->scr, "MapController.scr is not set");
        need(map->objContain, "MapController.objContain is not set");
        need(map->scratching, "MapController.scratching is not set");
        need(!map->LevelAsset.Empty(), "MapController.LevelAsset is not set");
        need(!map->boxesMap.empty(), "MapController.boxesMap is empty");
        for (const engine::Ref<BoxCheck>& box : map->boxesMap)
            if (!box) {
                problems.push_back("MapController.boxesMap has an entry that is no BoxCheck");
                // One line stands for however many bad entries there are.
                break;
            }
    }
    if (ui) {
        need(ui->gamePlay, "UIController.gamePlay (the HUD) is not set");
        need(ui->winPanel, "UIController.winPanel is not set");
        need(ui->againPop, "UIController.againPop is not set");
        need(ui->setting, "UIController.setting is not set");
    }
    if (tool) {
        need(tool->mask, "scratch.mask is not set");
        need(tool->erase, "scratch.erase is not set");
        need(tool->maskGroup, "scratch.maskGroup is not set");
    }
    return problems;
}

}  // namespace rubout::app
