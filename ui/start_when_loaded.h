#pragma once
// Hands the loading scene over to the game once everything in it has
// started: the first frame after its own start, so the store, the sound and
// the services have all run their start-up steps.
#include "engine/core/ref.h"
#include "ui/loading_pop.h"

class StartWhenLoaded : public engine::Component {
  public:
    engine::Ref<LoadingPop> loading;

    void Start() override;
};
