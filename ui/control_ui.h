#pragma once
// The base of every popup and panel: showing one is, first of all, making
// its object active. Derived popups call this and then do their own work.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class ControlUI : public engine::Component {
  public:
    virtual void Show(bool value) { gameObject().SetActive(value); }
};
