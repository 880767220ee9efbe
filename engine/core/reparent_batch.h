#pragma once
// Many objects going, one after another, under the same new parent, each
// keeping its place on screen (SetParent with worldPositionStays). The new
// parent's place in the world, and that of each old parent met in a row,
// is worked out once rather than once an object: a pool taking back
// thousands of pieces walks each parent chain once. Nothing may move the
// parents while a batch lives.
#include "engine/core/game_object.h"

namespace engine {

class ReparentBatch {
  public:
    explicit ReparentBatch(GameObject* newParent);
    void Move(GameObject& object);

  private:
    GameObject* target;
    Transform::Placement targetPlace;
    Affine2 targetFromWorld;
    const GameObject* lastParent = nullptr;
    Transform::Placement lastPlace;
};

}  // namespace engine
