/*
 * Moves objects to one parent through GameObject::Reparent, reusing placements it has already
 * worked out; it remembers just the latest old parent, so objects that alternate between two old
 * parents gain nothing there.
 */
#include "engine/core/reparent_batch.h"

namespace engine {

ReparentBatch::ReparentBatch(GameObject* newParent) : target(newParent) {
    if (!target) return;
    targetPlace = target->xform.WorldPlacement();
    targetFromWorld = targetPlace.toWorld.Inverse();
}

void ReparentBatch::Move(GameObject& object) {
    const GameObject* from = object.Parent();
    if (from == target) return;
    if (from && from != lastParent) {
        lastPlace = from->xform.WorldPlacement();
        lastParent = from;
    }
    object.Reparent(target, true, from ? &lastPlace : nullptr, target ? &targetPlace : nullptr,
                    target ? &targetFromWorld : nullptr);
}

}  // namespace engine
