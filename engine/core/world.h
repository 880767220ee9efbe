#pragma once
// The world: every object of a run, the scenes, the clock, the scheduler,
// the random generator and the engine subsystems, and the frame loop that
// drives them. Nothing here is global: a test makes as many worlds as it likes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/subsystem.h"
#include "engine/log/check.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace engine {

class ComponentRegistry;
class TemplateLibrary;

struct WorldOptions {
    bool simulatedClock = true;
    uint64_t seed = 1;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return timeClock; }
    const Clock& clock() const { return timeClock; }
    Scheduler& scheduler() { return sched; }
    Random& random() { return rng; }

    // Objects. Without a parent the object is a root of the active scene.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; takes children and components along.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and all below it) across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Finds by path "Root/Child/Grandchild" among the roots of the active
    // scene, then among the kept roots. Inactive objects are found too.
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const;

    // Scenes are registered by index with a function that fills them.
    void RegisterScene(int index, std::string name, std::function<void(World&)> build);
    // Loads at the end of the current frame (at once when no frame runs).
    // Everything not kept is destroyed first, sequences included.
    void LoadScene(int index);
    int ActiveScene() const { return activeScene; }
    const std::string& ActiveSceneName() const;

    // One frame: posted work, input, starts, physics steps, updates,
    // sequences and delayed calls, late updates, drawing, destroys, scene load.
    void Frame(double realSeconds = 0);
    bool InFrame() const { return frameDepth > 0; }

    // Thread-safe: work done elsewhere hands its completion to the main thread.
    void Post(std::function<void()> fn);

    // App going to the background (true) and coming back (false).
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

    // While a batch lives, new components wait for Awake and OnEnable until
    // the batch ends, so a cloned tree is complete before any of it runs.
    class ActivationBatch {
      public:
        explicit ActivationBatch(World& world);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

      private:
        World& world;
    };

    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystemIndex[std::type_index(typeid(T))] = s.get();
        subsystems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSubsystem() const {
        auto it = subsystemIndex.find(std::type_index(typeid(T)));
        return it == subsystemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Subsystems that keep copies of objects' places (see object_watcher.h).
    // The id to watch objects with; -1 when kMaxWatchers are taken.
    int AddWatcher(ObjectWatcher& watcher);
    // Objects still watched by `id` tell nobody from now on.
    void RemoveWatcher(int id);
    ObjectWatcher* WatcherAt(int id) const {
        return id >= 0 && id < kMaxWatchers ? watchers[static_cast<size_t>(id)] : nullptr;
    }

    // Calls fn and logs an exception it throws with the component's object.
    template <class F>
    void Guard(Component* component, const char* what, F&& fn) {
        try {
            fn();
        } catch (...) {
            LogCallbackError(component, what);
            if (FailFast()) throw;
        }
    }

    // The component type name table (filled by the component registry).
    void SetTypeNamer(std::function<std::string(const Component&)> namer) { typeNamer = std::move(namer); }
    // The registry the run's templates were read with, for code that copies
    // live objects; set by ComponentRegistry::InstallTypeNames. Null before.
    void SetRegistry(const ComponentRegistry* value) { registry = value; }
    const ComponentRegistry* Registry() const { return registry; }
    // The run's parsed templates, for components that clone by name (a level
    // controller, a pool). Set by whoever built the library; null before.
    void SetTemplates(const TemplateLibrary* value) { templates = value; }
    const TemplateLibrary* Templates() const { return templates; }
    std::string TypeNameOf(const Component& component) const;

  private:
    friend class GameObject;
    friend class Component;

    void LogCallbackError(Component* component, const char* what);
    std::vector<std::unique_ptr<GameObject>>& RootList(bool kept) { return kept ? keptRoots : sceneRoots; }
    void AdoptRoot(std::unique_ptr<GameObject> object, bool kept);

    // Component life.
    void ComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // object became active in hierarchy
    void DeactivateComponent(Component* c);  // object left the active hierarchy
    void ComponentEnabledChanged(Component* c);
    void Unlist(Component* c);
    // Marks where `c` is listed as due or not, from what RunUpdates checks.
    void Relist(Component* c);
    void RunStarts();
    void RunUpdates(std::vector<Component*>& list, std::vector<uint8_t>& live, int which);
    void CompactLists();

    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void TearDownComponent(Component* c);
    void DoLoadScene(int index);

    WorldOptions options;
    Clock timeClock;
    Scheduler sched;
    Random rng;

    std::vector<std::unique_ptr<GameObject>> sceneRoots;
    std::vector<std::unique_ptr<GameObject>> keptRoots;

    std::vector<Component*> updates, lateUpdates, fixedUpdates;
    // Beside each list: 1 where the component is due for the call (started,
    // enabled, on an active object, not being destroyed). Pooled and hidden
    // objects keep their places in the lists, in order, but a frame steps
    // over them without touching them.
    std::vector<uint8_t> updateLive, lateLive, fixedLive;
    std::vector<Ref<Component>> pendingStarts, startScratch;
    std::vector<Ref<Component>> batchPending;
    int batchDepth = 0;
    size_t listHoles = 0;  // emptied places in the update lists

    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;

    struct SceneEntry {
        std::string name;
        std::function<void(World&)> build;
    };
    std::unordered_map<int, SceneEntry> scenes;
    int activeScene = -1;
    int pendingScene = -1;

    std::mutex postMutex;
    static constexpr size_t kPostedRoom = 32;
    std::vector<std::function<void()>> posted, postedScratch;

    std::vector<std::unique_ptr<Subsystem>> subsystems;
    std::unordered_map<std::type_index, Subsystem*> subsystemIndex;

    std::array<ObjectWatcher*, kMaxWatchers> watchers{};

    std::function<std::string(const Component&)> typeNamer;
    const ComponentRegistry* registry = nullptr;
    const TemplateLibrary* templates = nullptr;
    int frameDepth = 0;
    bool paused = false;
    bool tearingDown = false;
};

}  // namespace engine
