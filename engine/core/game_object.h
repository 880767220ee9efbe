#pragma once
// A scene object: name, tag, layer, active state, a transform, children and
// components. Objects are made by the world (or by cloning a template) and
// destroyed through it; destroy is deferred to the end of the frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_watcher.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }
    World& world() const { return *owningWorld; }

    GameObject* Parent() const { return parent; }
    // Re-parents (nullptr: a root of its scene). With worldPositionStays the
    // object keeps its place on screen; without, it keeps its local values.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    size_t ChildCount() const { return children.size(); }
    GameObject* Child(size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    int SiblingIndex() const;
    GameObject* Root();
    bool IsChildOf(const GameObject& ancestor) const;
    // "A/B/C" below this object; "" is this object.
    GameObject* FindChild(std::string_view path) const;
    // Names from the root down, joined with '/'.
    std::string Path() const;

    // Watcher `id` (World::AddWatcher) is told of changes to this object's
    // place and layer until as many Unwatch calls came as Watch calls.
    void Watch(int id);
    void Unwatch(int id);
    bool Watched() const;

    bool DestroyPending() const { return destroyPending; }
    bool Kept() const;  // lives across scene loads

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // For the template loader: attaches a component made elsewhere.
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (!c->destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (!c->destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Self first, then children depth first. Inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    size_t ComponentCount() const { return components.size(); }
    Component* ComponentAt(size_t index) const {
        return index < components.size() ? components[index].get() : nullptr;
    }

  private:
    friend class World;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (auto& c : components)
            if (!c->destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children) child->CollectInChildren(out, includeInactive);
    }
    friend class Transform;
    friend class ReparentBatch;
    // SetParent, with the world places of the old and new parents given
    // when the caller knows them already (null: worked out here).
    void Reparent(GameObject* newParent, bool worldPositionStays, const Transform::Placement* oldUp,
                  const Transform::Placement* newUp, const Affine2* newFromWorld);
    void UpdateActiveInHierarchy(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();
    // This object's watchers and those of every watched object below it.
    void TellWatchers();
    // Adds to the watched count of this object and its parents.
    void CountWatched(int delta);
    // Going away: whatever is still watched below leaves the parents' counts.
    void LeaveParentsWatchCount();

    World* owningWorld;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyPending = false;
    bool keptRoot = false;  // meaningful on roots only
    Transform xform;
    GameObject* parent = nullptr;
    std::array<uint16_t, kMaxWatchers> watchCounts{};
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace engine
