#pragma once
// Binds a scene button to one of the game's panel operations by name,
// "Type.Operation" with an optional int argument, so scenes can wire their
// buttons without code. The target is the named object's component of that
// type; without one, the type's scene-wide instance where it has one, else
// the component of that type on this object or its nearest parent.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class Button;
}

class OnClickCall : public engine::Component {
  public:
    std::string call;
    int arg = 0;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::ui::Button> button;

    void Start() override;
};
