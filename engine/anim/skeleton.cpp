/*
 * Looks up bones by name in two parallel lists and tints a whole rig by multiplying each part's
 * remembered base colour by one colour. Tinting works from a captured list of parts, so a capture
 * must come before the first apply.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace engine {

void Skeleton::Awake() {
    if (boneNames.size() != boneObjects.size())
        log::Warning("{} lists {} bone names but {} bone objects; the extra entries are ignored",
                     DescribeForLog(), boneNames.size(), boneObjects.size());
}

void Skeleton::Start() {
    started = true;
    if (!captured) CaptureBaseColors();
    Apply();
}

GameObject* Skeleton::FindBone(std::string_view name) const {
    size_t n = std::min(boneNames.size(), boneObjects.size());
    for (size_t i = 0; i < n; ++i)
        if (boneNames[i] == name) return boneObjects[i].Get();
    return nullptr;
}

void Skeleton::AddBone(std::string name, GameObject& bone) {
    // Cuts both lists to the shorter length so the new name and object share an index: with 3
    // names and 2 objects, both land at index 2.
    boneNames.resize(std::min(boneNames.size(), boneObjects.size()));
    boneObjects.resize(boneNames.size());
    boneNames.push_back(std::move(name));
    boneObjects.emplace_back(&bone);
}

void Skeleton::CaptureBaseColors() {
    captured = true;
    parts.clear();
    for (Tintable* t : gameObject().GetComponentsInChildren<Tintable>(true)) {
        // Including itself would make Apply and SetColor call each other without end.
        if (t == this) continue;
        // Found among components, so each is an Object whose life we can watch.
        parts.push_back({t, dynamic_cast<const Object*>(t)->LifeToken(), t->GetColor()});
    }
}

void Skeleton::SetColor(Color value) {
    color = value;
    if (!started && !captured) return;  // Start applies it
    if (!captured) CaptureBaseColors();
    Apply();
}

void Skeleton::Apply() {
    for (const Part& p : parts) {
        if (p.life.expired()) continue;  // a part destroyed since the capture
        // Starts from the base, so repeated calls do not compound: 0.8 under a tint of 0.5 gives
        // 0.4 each time.
        p.tintable->SetColor(
            {p.base.r * color.r, p.base.g * color.g, p.base.b * color.b, p.base.a * color.a});
    }
}

}  // namespace engine
