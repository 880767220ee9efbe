#pragma once
// The 2D physics of a world: one Box2D world stepped inside each fixed step.
//
//   world.AddSubsystem<PhysicsWorld>(settings);
//
// Each step: transforms that game code moved are pushed into their bodies,
// Box2D steps 0.02 s, dynamic and kinematic bodies write their poses back
// into their objects, and then the contact callbacks of the step are called.
// Callbacks run after Box2D is done, so they may destroy objects, change body
// types or add and remove colliders.
//
// Callbacks go to every component (enabled or not, like the engines the
// designers know) on the collider's object and on its rigidbody's object:
// OnCollisionEnter2D and OnTriggerEnter2D once when a pair of colliders
// starts touching, however many pieces either is made of; OnTriggerExit2D
// when they part. A collider that is disabled, deactivated or destroyed
// while in a trigger tells only the other side, at once, while it can still
// be named; nothing is told to an object being destroyed. Rebuilding a
// collider (new size, new body) while it touches is neither an exit nor a
// new entry.
//
// Units: 1 world unit is 1 metre; rotations are degrees (radians only inside
// Box2D).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_watcher.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics_settings.h"

class b2World;
class b2Body;
class b2Joint;
struct b2BodyDef;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Joint2D;
class ContactTracker;

class PhysicsWorld final : public Subsystem, private ObjectWatcher {
  public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& Settings() const { return settings; }
    Vec2 Gravity() const { return settings.gravity; }
    void SetGravity(Vec2 gravity);

    // Layer pairs that pass through each other. Changes apply to colliders
    // already touching at the next step (triggers then report their exit).
    bool GetLayerCollision(int a, int b) const { return settings.GetLayerCollision(a, b); }
    void SetLayerCollision(int a, int b, bool collide);
    int LayerIndex(std::string_view name) const { return settings.LayerIndex(name); }

    // The collider of an enabled component on an active object whose layer is
    // in layerMask and whose shape lies within radius of point (shape
    // distance, 0 inside). Triggers count. Of several, the nearest; of equally
    // near ones, the one enabled first. Null when there is none.
    Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
    // The same query without its catch-up of transforms moved by game code.
    // Safe only for a caller that called SyncTransforms itself and moves no
    // collider or body until its last query: the erase tool probes two or
    // three times for every mask of a stroke, and nothing it probes moves
    // while it lays them, so it catches up once instead of every time.
    Collider2D* OverlapCircleSynced(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
    // The collider containing the point, by the same rules.
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

    // Pushes transforms moved by game code into their bodies now instead of
    // at the next step (queries do this themselves).
    void SyncTransforms();

    void FixedStep(World& world) override;

    // Rigidbodies that currently have a Box2D body.
    size_t BodyCount() const { return bodies.size(); }
    // Box2D itself, for the benchmarks that set the game against Box2D alone
    // on the same world. Game code asks the queries above.
    b2World& Box2D() { return *b2; }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class Joint2D;
    class LayerFilter;
    class Goodbyes;

    uint32_t NextColliderId() { return nextColliderId++; }
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void AddJoint(Joint2D& joint);
    void RemoveJoint(Joint2D& joint);

    // A collider whose rigidbody went away finds a new body before the next
    // step or query (done late so a whole tree can go without rebuilding).
    void QueueRebuild(Collider2D& collider);
    void FlushRebuilds();
    // Joints waiting for this body are made; joints holding it are removed.
    void BodyCreated(Rigidbody2D& body);
    void BodyDestroying(Rigidbody2D& body);

    b2Body* CreateBody(const b2BodyDef& def);
    void DestroyBody(b2Body* body);
    b2Body* Ground() const { return ground; }
    ContactTracker& Contacts() { return *contacts; }
    bool ShouldCollide(const Collider2D& a, const Collider2D& b) const;

    void SortBodies();
    // Colliders and bodies are watched, so a step looks only at those whose
    // objects moved (or changed layer) since it last looked.
    void StartWatching(World& world);
    void ObjectChanged(GameObject& object) override;
    bool Moved(bool placeMoved) const { return placeMoved || watcherId < 0; }
    // The best collider within reach by measure (distance from the point).
    template <class Measure>
    Collider2D* Query(Vec2 point, float reach, uint32_t layerMask, bool sync, Measure&& measure);
    static void ForgetJoint(b2Joint* joint);

    PhysicsSettings settings;
    std::unique_ptr<ContactTracker> contacts;
    std::unique_ptr<LayerFilter> filter;
    std::unique_ptr<Goodbyes> goodbyes;
    std::unique_ptr<b2World> b2;
    b2Body* ground = nullptr;

    std::vector<Collider2D*> colliders;
    // Parents before children, so a child body is written after the parent
    // that carries it.
    std::vector<Rigidbody2D*> bodies;
    bool bodiesUnsorted = false;
    std::vector<Joint2D*> joints;
    std::vector<Ref<Collider2D>> rebuilds;
    uint32_t nextColliderId = 1;
    World* watchedWorld = nullptr;
    int watcherId = -1;
    // The object a body is writing its pose to: its own colliders and
    // itself need not look again at what the step just put there.
    const GameObject* writingBack = nullptr;
    uint64_t nextBodyOrder = 1;
};

}  // namespace engine
