/*
 * Runs the object tree: creates and destroys objects, calls component callbacks, loads scenes and
 * advances everything in Frame. A new component enters three update lists, is woken at once or
 * when the outermost ActivationBatch closes, then waits in pendingStarts until RunStarts makes it
 * due for updates. Destroy requests are queued and carried out by ProcessDestroys near the end of
 * the frame. Each update list has a parallel array of due marks, so a change to a flag that
 * decides whether a component is due must be followed by Relist.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/log/log.h"

namespace engine {
namespace {

// Bits of Component::lacks. RunUpdates also takes one of them to tell which callback it is to
// make.
constexpr uint8_t kLacksUpdate = 1, kLacksLate = 2, kLacksFixed = 4;
// Destroy callbacks may destroy more; a handful of rounds settles any sane
// cascade and a runaway one cannot hang the frame.
constexpr int kMaxCascadeRounds = 16;

// Gives the last part of a C++ type name, "Map" for "engine::Map". __cxa_demangle returns malloc'd
// memory, hence the free; if it fails, the raw name is used.
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : name;
    std::free(out);
    auto colon = result.rfind("::");
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

}  // namespace

World::World(WorldOptions options) : options(options), timeClock(options.simulatedClock), rng(options.seed) {
    // Work finished elsewhere comes in a few at a time; room for it is made
    // here rather than in the frame the first of it arrives.
    posted.reserve(kPostedRoom);
    postedScratch.reserve(kPostedRoom);
}

World::~World() {
    tearingDown = true;
    // Objects go before the subsystems they may still talk to in OnDestroy.
    for (auto* list : {&sceneRoots, &keptRoots}) {
        while (!list->empty()) DestroyNow(list->back().get());
    }
    subsystemIndex.clear();
    while (!subsystems.empty()) subsystems.pop_back();
}

// The id is the slot's index, and a freed slot is used again. -1 means every slot is taken;
// RemoveWatcher ignores it.
int World::AddWatcher(ObjectWatcher& watcher) {
    for (size_t i = 0; i < watchers.size(); ++i)
        if (!watchers[i]) {
            watchers[i] = &watcher;
            return static_cast<int>(i);
        }
    log::Error("a world holds at most {} object watchers", kMaxWatchers);
    return -1;
}

void World::RemoveWatcher(int id) {
    if (id >= 0 && id < kMaxWatchers) watchers[static_cast<size_t>(id)] = nullptr;
}

std::string World::TypeNameOf(const Component& component) const {
    if (typeNamer) {
        std::string n = typeNamer(component);
        if (!n.empty()) return n;
    }
    return Demangle(typeid(component).name());
}

// Call this only from inside a catch block: the text comes from std::current_exception().
void World::LogCallbackError(Component* component, const char* what) {
    std::string who = component ? component->DescribeForLog() : std::string("engine");
    log::Error("exception in {} during {}: {}", who, what, ExceptionText(std::current_exception()));
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    if (parent && &parent->world() != this) {
        log::Error("cannot create '{}' under '{}' of another world; it becomes a root", name, parent->Path());
        parent = nullptr;
    }
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent = parent;
        parent->children.push_back(std::move(object));
        // Set before any component can be attached, because ComponentAttached reads it to decide
        // whether to wake the component at once.
        raw->activeInHierarchy = parent->activeInHierarchy;
    } else {
        sceneRoots.push_back(std::move(object));
    }
    return raw;
}

void World::AdoptRoot(std::unique_ptr<GameObject> object, bool kept) {
    // The flag and the list the root sits in must agree: DontDestroyOnLoad goes by the flag, scene
    // loading by the list.
    object->keptRoot = kept;
    RootList(kept).push_back(std::move(object));
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending) return;
    // Keeps a second call from queueing the object again. Its components are not marked here, so
    // they can still be updated until ProcessDestroys runs.
    object->destroyPending = true;
    destroyQueue.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending) return;
    component->destroyPending = true;
    // Takes the component out of updates at once, though OnDisable and OnDestroy wait for
    // ProcessDestroys.
    Relist(component);
    componentDestroyQueue.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only roots can be kept, so a child leaves its parent first. The root then moves to the kept
    // list, which DoLoadScene does not empty.
    if (object->parent) object->SetParent(nullptr, true);
    if (object->keptRoot) return;
    auto self = object->DetachFromParent();
    if (self) AdoptRoot(std::move(self), true);
}

GameObject* World::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/A/B/C" splits into root "A" and rest "B/C". Roots may share a name: if the rest is not
    // found under one, the next is tried, scene roots before kept ones.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto* list : {&sceneRoots, &keptRoots})
        for (const auto& root : *list)
            if (root->name == first && !root->destroyPending)
                if (GameObject* found = root->FindChild(rest)) return found;
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto* list : {&sceneRoots, &keptRoots})
        for (const auto& root : *list) out.push_back(root.get());
    return out;
}

// Counts inactive objects and those waiting to be destroyed too. The explicit stack keeps deep
// trees off the call stack.
size_t World::ObjectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> stack;
    for (const auto* list : {&sceneRoots, &keptRoots})
        for (const auto& root : *list) stack.push_back(root.get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (const auto& c : o->children) stack.push_back(c.get());
    }
    return n;
}

// ---- Components ----------------------------------------------------------

void World::ComponentAttached(Component* c) {
    // Listed for every callback at first; the base versions report the ones
    // a type lacks and it drops out of those lists after one call.
    c->updateSlot = static_cast<int>(updates.size());
    updates.push_back(c);
    // Not due yet: Start has to run first, and RunStarts sets the mark then.
    updateLive.push_back(0);
    c->lateSlot = static_cast<int>(lateUpdates.size());
    lateUpdates.push_back(c);
    lateLive.push_back(0);
    c->fixedSlot = static_cast<int>(fixedUpdates.size());
    fixedUpdates.push_back(c);
    fixedLive.push_back(0);
    // Inside a batch the component is only noted, so its fields and references can be filled in
    // before Awake.
    if (batchDepth > 0) {
        batchPending.emplace_back(c);
    } else if (c->owner->activeInHierarchy) {
        ActivateComponent(c);
    }
}

void World::ActivateComponent(Component* c) {
    // Comes before the early return, since the marks must follow the active state even while a
    // batch holds back the callbacks.
    Relist(c);
    if (c->destroyPending || batchDepth > 0) return;
    if (!c->awoken) {
        c->awoken = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    // Checked after Awake, which may have disabled the component, hidden its object or asked for
    // its destruction. A component that is disabled still gets Awake, but no OnEnable.
    if (c->enabled && !c->enabledCalled && c->owner->activeInHierarchy && !c->destroyPending) {
        c->enabledCalled = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
        // Start happens once in a component's life, so enabling it again later does not queue
        // another.
        if (!c->started) pendingStarts.emplace_back(c);
    }
}

void World::DeactivateComponent(Component* c) {
    Relist(c);
    // enabledCalled pairs the two callbacks: no OnDisable without an OnEnable before it.
    if (c->enabledCalled) {
        c->enabledCalled = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    // Sequences belong to an active object; deactivation ends them.
    sched.StopAll(c);
}

void World::ComponentEnabledChanged(Component* c) {
    Relist(c);
    // Before Awake, or under a hidden object, only the flag counts; ActivateComponent reads it
    // when the time comes.
    if (!c->owner->activeInHierarchy || !c->awoken || c->destroyPending) return;
    if (c->enabled && !c->enabledCalled) {
        c->enabledCalled = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
        if (!c->started) pendingStarts.emplace_back(c);
    } else if (!c->enabled && c->enabledCalled) {
        c->enabledCalled = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

// Leaves holes instead of erasing, because RunUpdates may be in the middle of a list and the other
// components' slots are indices into it.
void World::Unlist(Component* c) {
    if (c->updateSlot >= 0) {
        updates[static_cast<size_t>(c->updateSlot)] = nullptr;
        updateLive[static_cast<size_t>(c->updateSlot)] = 0;
    }
    if (c->lateSlot >= 0) {
        lateUpdates[static_cast<size_t>(c->lateSlot)] = nullptr;
        lateLive[static_cast<size_t>(c->lateSlot)] = 0;
    }
    if (c->fixedSlot >= 0) {
        fixedUpdates[static_cast<size_t>(c->fixedSlot)] = nullptr;
        fixedLive[static_cast<size_t>(c->fixedSlot)] = 0;
    }
    c->updateSlot = c->lateSlot = c->fixedSlot = -1;
    listHoles += 3;
}

void World::Relist(Component* c) {
    // Must stay the same condition as `due` in RunUpdates, which asserts that the two agree.
    const uint8_t due =
        c->started && c->enabled && !c->destroyPending && c->owner && c->owner->activeInHierarchy;
    if (c->updateSlot >= 0) updateLive[static_cast<size_t>(c->updateSlot)] = due;
    if (c->lateSlot >= 0) lateLive[static_cast<size_t>(c->lateSlot)] = due;
    if (c->fixedSlot >= 0) fixedLive[static_cast<size_t>(c->fixedSlot)] = due;
}

// With 1000 entries in each list it takes 814 holes (814 * 4 = 3256) to start; with empty lists,
// 64. It moves entries, so it must not run while RunUpdates walks a list.
void World::CompactLists() {
    // The lists step over holes as they step over hidden objects; closing
    // them walks every list, so it waits until they are a good part of it.
    if (listHoles * 4 < updates.size() + lateUpdates.size() + fixedUpdates.size() + 256) return;
    listHoles = 0;
    // Works in place, since out never passes i. Order is kept, and each entry takes its due mark
    // along and learns its new slot.
    auto compact = [](std::vector<Component*>& list, std::vector<uint8_t>& live, int Component::*slot) {
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) {
                c->*slot = static_cast<int>(out);
                live[out] = live[i];
                list[out++] = c;
            }
        list.resize(out);
        live.resize(out);
    };
    compact(updates, updateLive, &Component::updateSlot);
    compact(lateUpdates, lateLive, &Component::lateSlot);
    compact(fixedUpdates, fixedLive, &Component::fixedSlot);
}

void World::RunStarts() {
    // A Start may activate further components; these land in pendingStarts and get their turn in
    // the next round. What is left after the last round waits for the next frame.
    for (int round = 0; round < kMaxCascadeRounds && !pendingStarts.empty(); ++round) {
        // Swapped with a member so both vectors keep their storage: pooled
        // objects shown again every frame must not allocate.
        startScratch.swap(pendingStarts);
        for (auto& ref : startScratch) {
            Component* c = ref.Get();
            // A component switched off and on again before its Start is queued twice, so the
            // second entry is skipped. One that is hidden now is dropped, and queued again when it
            // is next enabled.
            if (!c || c->started || c->destroyPending || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            Relist(c);
            Guard(c, "Start", [&] { c->Start(); });
        }
        startScratch.clear();
    }
}

void World::RunUpdates(std::vector<Component*>& list, std::vector<uint8_t>& live, int which) {
    // Fixed at the start, so components attached by a callback are left for a later pass. Such a
    // call may reallocate the vectors, so entries are reached by index, not by a held pointer.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Eight at a time past runs of components that are not due.
        while (i + 8 <= count) {
            // Eight due marks read as one word; zero means none is due. With count 20 and i at 5,
            // clear marks 5 to 12 move i to 13, and the rest are checked singly because 13 + 8
            // exceeds 20.
            uint64_t word;
            std::memcpy(&word, live.data() + i, sizeof word);
            if (word != 0) break;
            i += 8;
        }
        // The skipping may end exactly at count.
        if (i >= count) break;
        Component* c = list[i];
        const bool due = c && c->started && c->enabled && !c->destroyPending && c->owner->activeInHierarchy;
        assert(due == (live[i] != 0) && "an update list's due marks are out of step");
        if (!live[i] || !due) continue;
        switch (which) {
            case kLacksUpdate:
                Guard(c, "Update", [&] { c->Update(); });
                break;
            case kLacksLate:
                Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
                break;
            default:
                Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
                break;
        }
        // The slot may have been cleared by the call (destroyed components
        // stay listed until the end of the frame, so `c` is still valid).
        if (list[i] == c && (c->lacks & which)) {
            list[i] = nullptr;
            live[i] = 0;
            if (which == kLacksUpdate)
                c->updateSlot = -1;
            else if (which == kLacksLate)
                c->lateSlot = -1;
            else
                c->fixedSlot = -1;
            ++listHoles;
        }
    }
}

World::ActivationBatch::ActivationBatch(World& world) : world(world) { ++world.batchDepth; }

World::ActivationBatch::~ActivationBatch() {
    // Batches nest; only the outermost one wakes the components.
    if (--world.batchDepth > 0) return;
    std::vector<Ref<Component>> batch;
    // Emptied first, so a batch opened by one of the callbacks below collects only its own
    // components.
    batch.swap(world.batchPending);
    for (auto& ref : batch)
        if (Component* c = ref.Get())
            if (c->owner->activeInHierarchy) world.ActivateComponent(c);
}

// ---- Destroying ----------------------------------------------------------

void World::TearDownComponent(Component* c) {
    // Set before the callbacks, so that a component enabled again from its own OnDisable gets no
    // new OnEnable.
    c->destroyPending = true;
    if (c->enabledCalled) {
        c->enabledCalled = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken) {
        // Cleared before the call, so a teardown reached again from OnDestroy does not repeat it.
        c->awoken = false;
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    sched.Forget(c);
    // The update lists hold raw pointers, so the slots must be cleared before the component is
    // freed.
    Unlist(c);
}

void World::DestroyNow(GameObject* object) {
    // Tear the whole subtree down first (callbacks see an intact tree), then
    // delete it in one go; every handle into it reads empty afterwards.
    std::vector<GameObject*> subtree{object};
    // The vector grows while it is walked, which lists parents before their children. It goes by
    // index because push_back may move the storage.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto& child : subtree[i]->children) subtree.push_back(child.get());
    for (GameObject* o : subtree) {
        o->destroyPending = true;
        // By index, as a callback may add a component to the same object.
        for (size_t i = 0; i < o->components.size(); ++i) TearDownComponent(o->components[i].get());
    }
    // By index: a hook may add a subsystem.
    for (GameObject* o : subtree)
        for (size_t i = 0; i < subsystems.size(); ++i) subsystems[i]->OnObjectDestroyed(*o);
    // Must come before the detaching, while the object still hangs under its parents.
    object->LeaveParentsWatchCount();
    std::unique_ptr<GameObject> owned = object->DetachFromParent();
    owned.reset();
}

void World::DestroyComponentNow(Component* c) {
    TearDownComponent(c);
    GameObject* o = c->owner;
    // Looked up only after the teardown, whose callbacks may have changed the vector. Erasing the
    // entry deletes the component.
    auto it =
        std::find_if(o->components.begin(), o->components.end(), [&](const auto& p) { return p.get() == c; });
    if (it != o->components.end()) o->components.erase(it);
}

void World::ProcessDestroys() {
    for (int round = 0; round < kMaxCascadeRounds; ++round) {
        if (destroyQueue.empty() && componentDestroyQueue.empty()) return;
        std::vector<Ref<Component>> components;
        // Swapped out, so destroys requested by the callbacks go into an empty queue and are
        // handled in the next round.
        components.swap(componentDestroyQueue);
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyQueue);
        // An object already deleted along with its parent reads as null here and is passed over.
        for (auto& ref : objects)
            if (GameObject* o = ref.Get()) DestroyNow(o);
    }
    if (!destroyQueue.empty() || !componentDestroyQueue.empty())
        log::Warning("destroy callbacks kept destroying more objects; the rest waits for the next frame");
}

// ---- Scenes ----------------------------------------------------------------

void World::RegisterScene(int index, std::string name, std::function<void(World&)> build) {
    // Registering an index again replaces its scene.
    scenes[index] = SceneEntry{std::move(name), std::move(build)};
}

const std::string& World::ActiveSceneName() const {
    static const std::string none;
    auto it = scenes.find(activeScene);
    return it == scenes.end() ? none : it->second.name;
}

void World::LoadScene(int index) {
    if (!scenes.count(index)) {
        log::Error("there is no scene with index {}", index);
        return;
    }
    // Loading destroys objects whose callbacks may be running, so inside a frame it waits for the
    // end. Of several requests in one frame, the last wins.
    if (InFrame())
        pendingScene = index;
    else
        DoLoadScene(index);
}

void World::DoLoadScene(int index) {
    // Cleared first, so a LoadScene made during this load is kept for the end of the next frame
    // instead of being wiped.
    pendingScene = -1;
    while (!sceneRoots.empty()) DestroyNow(sceneRoots.back().get());
    CompactLists();
    activeScene = index;
    auto& entry = scenes[index];
    log::Info("loading scene {} ({})", index, entry.name);
    // Closes when the function ends, after build, so whatever was built before a failure is still
    // woken.
    ActivationBatch batch(*this);
    try {
        entry.build(*this);
    } catch (...) {
        log::Error("scene {} ({}) failed to build: {}", index, entry.name,
                   ExceptionText(std::current_exception()));
        if (FailFast()) throw;
    }
}

// ---- The frame ---------------------------------------------------------------

void World::Post(std::function<void()> fn) {
    // Post may be called from other threads; the function itself runs inside a later Frame, on
    // that frame's thread.
    std::lock_guard<std::mutex> lock(postMutex);
    posted.push_back(std::move(fn));
}

void World::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    for (size_t i = 0; i < subsystems.size(); ++i)
        Guard(nullptr, "a pause notice", [&] { subsystems[i]->OnPause(*this, value); });
    // Gathered as handles before any callback runs, since callbacks may change the tree. Hidden
    // objects are included: what counts is that the component has had Awake.
    std::vector<Ref<Component>> all;
    std::vector<GameObject*> stack = Roots();
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components) all.emplace_back(c.get());
        for (auto& child : o->children) stack.push_back(child.get());
    }
    for (auto& ref : all)
        if (Component* c = ref.Get())
            if (c->awoken && !c->destroyPending)
                Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(value); });
}

void World::Frame(double realSeconds) {
    ++frameDepth;
    timeClock.BeginFrame(realSeconds);
    sched.SetMoment(timeClock.FrameCount(), timeClock.FixedStepCount());

    {
        std::lock_guard<std::mutex> lock(postMutex);
        // Swapped under the lock but run outside it, so posted work can call Post itself without a
        // deadlock; what it adds runs in the next frame.
        postedScratch.swap(posted);
    }
    for (auto& fn : postedScratch) Guard(nullptr, "posted work", fn);
    postedScratch.clear();

    for (size_t i = 0; i < subsystems.size(); ++i)
        Guard(nullptr, "a subsystem's frame start", [&] { subsystems[i]->BeginFrame(*this); });
    // Runs once a frame, ahead of the updates. A component activated later in the frame gets its
    // Start, and so its first update, in the next one at the earliest.
    RunStarts();

    // May run several times in a frame or not at all, depending on the time that has built up.
    while (timeClock.FixedStepDue()) {
        timeClock.BeginFixedStep();
        // The step count has moved on, so the scheduler is told the new moment before anything
        // runs in this step.
        sched.SetMoment(timeClock.FrameCount(), timeClock.FixedStepCount());
        RunUpdates(fixedUpdates, fixedLive, kLacksFixed);
        sched.RunPhysicsPass(timeClock.FixedTime());
        for (size_t i = 0; i < subsystems.size(); ++i)
            Guard(nullptr, "a physics step", [&] { subsystems[i]->FixedStep(*this); });
        timeClock.EndFixedStep();
    }

    RunUpdates(updates, updateLive, kLacksUpdate);
    sched.RunFramePass(timeClock.FrameTime());
    RunUpdates(lateUpdates, lateLive, kLacksLate);
    for (size_t i = 0; i < subsystems.size(); ++i)
        Guard(nullptr, "a subsystem's frame end", [&] { subsystems[i]->EndFrame(*this); });

    // No update list is being walked from here on, so objects can be deleted, the scene replaced
    // and the lists closed up. Destroys come before the scene change, so they are carried out
    // before the next scene is built.
    ProcessDestroys();
    if (pendingScene >= 0) DoLoadScene(pendingScene);
    CompactLists();
    --frameDepth;
}

}  // namespace engine
