#pragma once
// Hands the loading scene over to the game once remote configuration has
// come to rest (fetched, failed, or the outside services cannot come up),
// so the catalogue sees the fetched level list and the first level's events
// are not sent into the void; or after `maxWait` seconds when it does not.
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
