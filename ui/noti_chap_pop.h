#pragma once
// The announcement offered once when a chapter opens: jump into it or
// dismiss it.
#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class MapController;
class UIController;

class NotiChapPop : public ControlUI {
  public:
    engine::Ref<UIController> uicon;
    engine::Ref<MapController> map;
    engine::Ref<engine::ui::Text> notiTxt, chapTxt;
    engine::Ref<engine::GameObject> popup;  // grows in when shown
    engine::Ref<engine::GameObject> adsIcon;
    engine::Ref<engine::ui::Image> iconChap, chapImg;
    bool SpecialNoti = false;
    bool NotiLevel = false;
    int curChapterShow = 0;

    void Show(bool value) override;
    void ShowChapter(int chapter);
    void ChoosedChapter();
    void ChooseChapterAct();
    void CloseChapter();
};
