#pragma once
// Keeps its object (the persistent root) alive across scene loads. Entering
// the loading scene again builds the root a second time; that copy removes
// itself together with everything under it.
#include "engine/core/component.h"

namespace engine {
class World;
}

class NotDestroyOnLoad : public engine::Component {
  public:
    // The instance that is kept; null before one is created.
    static NotDestroyOnLoad* d(const engine::World& world);

    void Awake() override;
};
