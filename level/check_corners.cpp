/*
 * A corner hit by the player disables its own box and then asks its group whether any box is still
 * enabled; once none is, the group disables the other group's boxes.
 */
#include "level/check_corners.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider_2d.h"
#include "level/tag_rules.h"

namespace {

// A missing object or one without a box counts as passed, so it cannot hold the group back.
bool StillArmed(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    const auto* box = o ? o->GetComponent<engine::BoxCollider2D>() : nullptr;
    return box && box->Enabled();
}

}  // namespace

void CheckCorners::CheckCorner() {
    for (const auto& corner : cornersCheck)
        if (StillArmed(corner)) return;
    for (const auto& corner : otherCorners)
        if (StillArmed(corner)) corner->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
}

void CornerObj::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    // Must come before CheckCorner, which would otherwise find this corner still armed and stop.
    if (engine::BoxCollider2D* own = box.Get()) own->SetEnabled(false);
    if (CheckCorners* group = check.Get()) group->CheckCorner();
}
