#pragma once
// One cell of the check-box grid over the play area: records that the
// eraser passed over it. Also the cell of the level-data editing grid.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Collider2D;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine
class MapController;

enum class BoxCheckState { normal = 0, win = 1, lose = 2 };

class BoxCheck : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> btn;
    engine::Ref<MapController> map;
    bool active = false;
    int status = 0;
    int status2 = 0;
    engine::Ref<engine::ui::Image> box;

    void ChangeMode();
    void ToggleStatus();
    void deActiveStatus();
    void ActiveBtn(bool reset);

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

  private:
    void Recolour();
};

class BoxCheckCreateMap : public engine::Component {
  public:
    int id = 0;
    BoxCheckState state = BoxCheckState::normal;

    void SetState(int s);
    void ChangedState();
    std::string ToString() const;

    void Start() override;

  private:
    void Recolour();
};
