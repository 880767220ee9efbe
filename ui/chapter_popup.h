#pragma once
// The chapter list: one ChapterItem per chapter, made on the first opening
// and refreshed from the store at every opening.
#include <vector>

#include "engine/core/ref.h"
#include "ui/control_ui.h"

class ChapterItem;
class MapController;
class UIController;

class ChapterPopup : public ControlUI {
  public:
    engine::Ref<ChapterItem> chapItem;  // the entry copied for each chapter
    engine::Ref<UIController> uicon;
    engine::Ref<MapController> map;
    std::vector<engine::Ref<ChapterItem>> listChapter;
    engine::Ref<engine::GameObject> containIcon;
    bool startOpen = false;
    // Entries stack downwards from the template's place, this many pixels apart.
    float itemSpacing = 24;

    void Show(bool value) override;
    void CloseChapter();
    void ChoosedChapter();

  private:
    void BuildItems();
};
