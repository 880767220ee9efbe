#pragma once
// Hands the loading scene over to the game once the outside services have
// answered (so the first level's events are not sent into the void), or
// after `maxWait` seconds when they do not answer.
#include "engine/core/ref.h"
#include "engine/time/sequence.h"
#include "ui/loading_pop.h"

class StartWhenLoaded : public engine::Component {
  public:
    engine::Ref<LoadingPop> loading;
    float maxWait = 5;

    void Start() override;

  private:
    engine::Sequence HandOver();
};
