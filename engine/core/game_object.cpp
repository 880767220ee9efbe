/*
 * Keeps the object tree consistent while objects are moved, switched on or off, watched and torn
 * down. A parent owns its children through unique_ptr and the world's root lists own the roots, so
 * a move takes the owning pointer out of one list and hands it to another. Two cached values must
 * follow the tree: activeInHierarchy, pushed down from the parents, and xform.watchedBelow, added
 * up towards the root. Reparent updates both in a fixed order: detach, shift the counts, tell
 * watchers, place, then settle activity.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : owningWorld(&world), name(std::move(name)), xform(*this) {}

GameObject::~GameObject() {
    // Children and components go first, while their parent is still whole.
    children.clear();
    // Left to member destruction the order would be the reverse, since members die in reverse
    // order of declaration and components is declared after children.
    components.clear();
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        log::Warning("layer {} of '{}' is outside 0-31; keeping {}", value, Path(), layer);
        return;
    }
    if (layer == value) return;
    layer = value;
    // Children have layers of their own, so only this object's watchers are told; nothing below it
    // changes.
    if (Watched())
        for (int id = 0; id < kMaxWatchers; ++id)
            if (watchCounts[static_cast<size_t>(id)])
                if (ObjectWatcher* w = owningWorld->WatcherAt(id)) w->ObjectChanged(*this);
}

void GameObject::Watch(int id) {
    if (id < 0 || id >= kMaxWatchers) return;
    // watchedBelow counts watched objects, not Watch calls, so this is tested before the
    // increment. Watch(0) followed by Watch(2) raises the parents' counts by 1, and they drop
    // again only when both are undone.
    if (!Watched()) CountWatched(1);
    ++watchCounts[static_cast<size_t>(id)];
}

void GameObject::Unwatch(int id) {
    if (id < 0 || id >= kMaxWatchers || watchCounts[static_cast<size_t>(id)] == 0) return;
    --watchCounts[static_cast<size_t>(id)];
    if (!Watched()) CountWatched(-1);
}

bool GameObject::Watched() const {
    for (uint16_t n : watchCounts)
        if (n) return true;
    return false;
}

void GameObject::CountWatched(int delta) {
    // A delta of -1 becomes 4294967295 as uint32_t; adding it wraps around and so subtracts 1.
    for (GameObject* o = this; o; o = o->parent) o->xform.watchedBelow += static_cast<uint32_t>(delta);
}

void GameObject::LeaveParentsWatchCount() {
    const uint32_t watched = xform.watchedBelow;
    // Starts at the parent: the object's own count still describes its subtree and stays as it is.
    for (GameObject* o = parent; o && watched; o = o->parent) o->xform.watchedBelow -= watched;
}

void GameObject::TellWatchers() {
    if (Watched())
        for (int id = 0; id < kMaxWatchers; ++id)
            if (watchCounts[static_cast<size_t>(id)])
                if (ObjectWatcher* w = owningWorld->WatcherAt(id)) w->ObjectChanged(*this);
    // Only down the branches that hold someone watched.
    for (auto& child : children)
        if (child->xform.watchedBelow) child->TellWatchers();
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf && parentActive;
    // Children depend on this value and their own flags alone, so when it is unchanged nothing
    // below can change and the walk stops here.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    // Callbacks may add components or children: walk by index and re-check.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (now)
            owningWorld->ActivateComponent(c);
        else
            owningWorld->DeactivateComponent(c);
    }
    // Passes the member, not `now`: if a callback above switched this object again, the children
    // must get the newer state.
    for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateActiveInHierarchy(activeInHierarchy);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    owningWorld->ComponentAttached(raw);
    return raw;
}

int GameObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : owningWorld->RootList(keptRoot);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent) o = o->parent;
    return o;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    // An object does not count as its own child, which is why Reparent tests newParent == this
    // separately.
    for (const GameObject* o = parent; o; o = o->parent)
        if (o == &ancestor) return true;
    return false;
}

bool GameObject::Kept() const {
    const GameObject* o = this;
    while (o->parent) o = o->parent;
    return o->keptRoot;
}

// Empty parts are skipped, so "A//B/" finds the same object as "A/B". Each step takes the first
// matching sibling and does not back up: with two children named "A", a "B" under the second is
// not found.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& child : current->children)
            if (child->name == part && !child->destroyPending) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string out = name;
    for (const GameObject* o = parent; o; o = o->parent) out = o->name + "/" + out;
    return out;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = parent ? parent->children : owningWorld->RootList(keptRoot);
    // From the end: pools hand back and take out their newest pieces first,
    // so a container of thousands finds the one leaving at once.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& p) { return p.get() == this; });
    if (it == list.rend()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    // A reverse iterator's base() lies one element past what it refers to, so stepping once more
    // before base() gives the element itself. The parent field is left for the caller to update.
    list.erase(std::next(it).base());
    return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    Reparent(newParent, worldPositionStays, nullptr, nullptr, nullptr);
}

void GameObject::Reparent(GameObject* newParent, bool worldPositionStays, const Transform::Placement* oldUp,
                          const Transform::Placement* newUp, const Affine2* newFromWorld) {
    if (newParent == parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        log::Error("cannot move '{}' under '{}', which lies inside it", Path(), newParent->Path());
        return;
    }
    if (newParent && &newParent->world() != owningWorld) {
        log::Error("cannot move '{}' under an object of another world", Path());
        return;
    }
    // Where it is in the world, from the old parents' place.
    Vec3 position = xform.localPosition;
    float rotation = xform.localRotation;
    Vec3 scale = xform.localScale;
    if (worldPositionStays && parent) {
        // Declared outside the if so that the reference `up` can still point at it below.
        Transform::Placement worked;
        if (!oldUp) worked = parent->xform.WorldPlacement();
        const Transform::Placement& up = oldUp ? *oldUp : worked;
        // Parent z 2 with scale z 3 and local z 5 gives 2 + 5 * 3 = 17.
        position = {up.toWorld.Apply(position.xy()), up.z + position.z * up.scale.z};
        rotation = up.rotation + rotation;
        scale = {up.scale.x * scale.x, up.scale.y * scale.y, up.scale.z * scale.z};
    }
    // Must be read while the old parent link stands: the flag sits on the old root, and AdoptRoot
    // needs it if this object becomes a root itself.
    bool kept = Kept();

    std::unique_ptr<GameObject> self = DetachFromParent();
    if (!self) return;
    // The watched objects below move with this one to the new parents' counts.
    const uint32_t watched = xform.watchedBelow;
    for (GameObject* o = parent; o && watched; o = o->parent) o->xform.watchedBelow -= watched;
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        parent = nullptr;
        owningWorld->AdoptRoot(std::move(self), kept);
    }
    for (GameObject* o = parent; o && watched; o = o->parent) o->xform.watchedBelow += watched;
    // A new parent is a new place, whatever the local values say.
    if (watched) TellWatchers();

    if (worldPositionStays) {
        if (!parent) {
            xform.PlaceUnder(nullptr, {}, position, rotation, scale);
        } else if (newUp && newFromWorld) {
            xform.PlaceUnder(newUp, *newFromWorld, position, rotation, scale);
        } else {
            const Transform::Placement up = parent->xform.WorldPlacement();
            xform.PlaceUnder(&up, up.toWorld.Inverse(), position, rotation, scale);
        }
    }
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

}  // namespace engine
