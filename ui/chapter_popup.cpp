/*
 * Shows the chapter list and handles the two ways out of it. The first opening clones one entry
 * per chapter from a template, and each opening then has the entries reload themselves.
 * CloseChapter reloads the level before play resumes, while ChoosedChapter only restores the play
 * flags and closes the popup.
 */
#include "ui/chapter_popup.h"

#include <string>

#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/chapter_item.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

void ChapterPopup::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    // The flag is set before building, so BuildItems runs at most once, even when it returns early
    // with no entries.
    if (!startOpen) {
        startOpen = true;
        BuildItems();
    }
    for (const auto& item : listChapter)
        if (item) item->LoadChapter();
}

void ChapterPopup::BuildItems() {
    PrefManager* pref = ui_support::Store();
    const int count = pref ? pref->maxChapter() : 0;
    if (count == 0) return;
    const engine::ComponentRegistry* registry = world().Registry();
    if (!chapItem || !registry) {
        engine::log::Error("ChapterPopup: '{}' cannot list its {} chapters: {}", gameObject().Path(), count,
                           chapItem ? "the run has no component registry to copy entries with"
                                    : "its field 'chapItem' names no ChapterItem");
        return;
    }
    engine::GameObject& source = chapItem->gameObject();
    engine::GameObject* parent = containIcon ? containIcon.Get() : &gameObject();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::CloneObject(world(), *registry, source, parent, false);
        ChapterItem* item = copy ? copy->GetComponent<ChapterItem>() : nullptr;
        if (!item) {
            engine::log::Error("ChapterPopup: the copy of '{}' has no ChapterItem", source.Path());
            // A copy without a ChapterItem is destroyed rather than left under the parent; entries
            // made before it stay listed.
            if (copy) world().Destroy(copy);
            return;
        }
        copy->SetName(source.Name() + " " + std::to_string(i));
        // One entry under another, in chapter order.
        if (auto* from = source.GetComponent<engine::ui::RectTransform>()) {
            // Entry 0 lands on the template's own place. With a template 200 high and a spacing of
            // 24, entry 2 sits 2 * 224 = 448 below it.
            if (auto* rect = copy->GetComponent<engine::ui::RectTransform>())
                rect->anchoredPosition.y =
                    from->anchoredPosition.y - static_cast<float>(i) * (from->sizeDelta.y + itemSpacing);
        }
        // The stored index counts from 0, but firstLoad takes a number from 1.
        item->noChapter = i;
        item->firstLoad(i + 1);
        copy->SetActive(true);
        listChapter.push_back(item);
    }
}

void ChapterPopup::CloseChapter() {
    PrefManager* pref = ui_support::Store();
    UIController* ui = ui_support::Ui(uicon);
    Vexlor::Scripts::FirebaseManager::TrackEvent("CLOSE_CHAPTER_TO_LEVEL_" +
                                                 std::to_string(pref ? pref->CurrentLevel() : 1));
    if (ui) ui->playing = true;
    ui_support::Click();
    // The map is loaded while pausing is still as it was; the flag is cleared only afterwards,
    // just before the popup closes.
    if (MapController* level = ui_support::Level(map)) level->LoadMap(false, 0, false, false, false);
    if (ui) {
        ui->pausing = false;
        ui->SwitchPopup(Popup::None);
    }
}

void ChapterPopup::ChoosedChapter() {
    UIController* ui = ui_support::Ui(uicon);
    if (!ui) return;
    ui->playing = true;
    ui->pausing = false;
    ui_support::Click();
    ui->SwitchPopup(Popup::None);
}
