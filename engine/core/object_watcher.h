#pragma once
// For subsystems that keep a copy of where objects are (the renderer's masks
// in the stencil, the physics' shapes and bodies): instead of looking at
// every such object every frame, they watch the ones they keep and are told
// when one may have changed.
//
//   int id = world.AddWatcher(*this);
//   object.Watch(id);      // counted: each Watch has its Unwatch
//   ...ObjectChanged(object) comes when its position, rotation or scale, or
//   a parent's, changes; when it is given another parent; when its layer changes.
//
// ObjectChanged is called from inside the change: note the object and look
// at it later; change nothing from there.
namespace engine {

class GameObject;

class ObjectWatcher {
  public:
    virtual void ObjectChanged(GameObject& object) = 0;

  protected:
    ~ObjectWatcher() = default;
};

// How many watchers a world holds at once.
inline constexpr int kMaxWatchers = 4;

}  // namespace engine
