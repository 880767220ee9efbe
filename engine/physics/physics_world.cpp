#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

// Solver passes per step: more of them make contacts and joints stiffer and cost more time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

}  // namespace

// Box2D's category bits have room for 16 layers; the game has 32, so the
// filter asks the layer matrix instead. It reads the layer each collider
// last took from its object (the step refreshes it when the object's layer
// changed, and refilters the collider's contacts).
class PhysicsWorld::LayerFilter final : public b2ContactFilter {
  public:
    explicit LayerFilter(const PhysicsWorld& physics) : physics(physics) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        // A fixture that belongs to no Collider2D has no layer to look up, so it collides with
        // everything.
        return !ca || !cb || physics.ShouldCollide(*ca, *cb);
    }

  private:
    const PhysicsWorld& physics;
};

// Joints are removed before their bodies; this is the safety net should
// Box2D ever take one along with a body.
class PhysicsWorld::Goodbyes final : public b2DestructionListener {
  public:
    void SayGoodbye(b2Joint* joint) override { PhysicsWorld::ForgetJoint(joint); }
    void SayGoodbye(b2Fixture*) override {}
};

void PhysicsWorld::ForgetJoint(b2Joint* joint) {
    // The user data of a joint points to its Joint2D, or is zero. Clearing the owner's pointer
    // makes IsLinked() false, so the owner neither uses the freed joint nor is skipped by
    // BodyCreated later.
    if (auto* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) owner->joint = nullptr;
}

// Members are initialised in the order of their declaration: settings comes first, so gravity is
// read from it and not from the moved-from s. b2 is declared after the listeners and the filter,
// so it is destroyed before the objects it points to.
PhysicsWorld::PhysicsWorld(PhysicsSettings s)
    : settings(std::move(s)),
      contacts(std::make_unique<ContactTracker>()),
      filter(std::make_unique<LayerFilter>(*this)),
      goodbyes(std::make_unique<Goodbyes>()),
      b2(std::make_unique<b2World>(ToB2(settings.gravity))) {
    b2->SetContactListener(contacts.get());
    b2->SetContactFilter(filter.get());
    b2->SetDestructionListener(goodbyes.get());
    // A default definition makes a static body at the origin, which stands in for the world when a
    // joint has no connected body.
    b2BodyDef def;
    ground = b2->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // The world removes its objects before its subsystems, so this is only
    // for components that outlive it some other way: they must not reach
    // back into a Box2D world that is gone.
    for (Collider2D* c : colliders) {
        c->registered = false;
        c->physics = nullptr;
        c->body = nullptr;
        c->rigidbody = nullptr;
        c->fixtures.clear();
    }
    for (Rigidbody2D* rb : bodies) {
        rb->physics = nullptr;
        rb->body = nullptr;
        rb->colliders.clear();
    }
    for (Joint2D* j : joints) {
        j->registered = false;
        j->physics = nullptr;
        j->joint = nullptr;
    }
    b2->SetContactListener(nullptr);
    b2->SetDestructionListener(nullptr);
    if (watchedWorld) watchedWorld->RemoveWatcher(watcherId);
}

void PhysicsWorld::StartWatching(World& world) {
    if (watchedWorld) return;
    watchedWorld = &world;
    // With no watcher free, every collider and body is looked at every step.
    watcherId = world.AddWatcher(*this);
}

void PhysicsWorld::ObjectChanged(GameObject& object) {
    if (&object == writingBack) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.ComponentAt(i);
        if (auto* c = dynamic_cast<Collider2D*>(component))
            c->placeMoved = true;
        else if (auto* rb = dynamic_cast<Rigidbody2D*>(component))
            rb->placeMoved = true;
    }
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    settings.gravity = gravity;
    b2->SetGravity(ToB2(gravity));
    // Box2D leaves sleeping bodies asleep, which would leave them hanging.
    for (Rigidbody2D* rb : bodies) rb->body->SetAwake(true);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // An unchanged pair ends here and spares the pass over all colliders.
    if (settings.GetLayerCollision(a, b) == collide) return;
    settings.SetLayerCollision(a, b, collide);
    // Box2D asks the filter again only about contacts flagged for it, so pairs already touching
    // would keep their old answer without this. filterLayer is compared because it is the layer
    // ShouldCollide reads.
    for (Collider2D* c : colliders)
        if (c->filterLayer == a || c->filterLayer == b) c->Refilter();
}

bool PhysicsWorld::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
    return settings.GetLayerCollision(a.filterLayer, b.filterLayer);
}

// ---- Components come and go ---------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& collider) {
    collider.slot = colliders.size();
    collider.registered = true;
    colliders.push_back(&collider);
    StartWatching(collider.world());
    collider.gameObject().Watch(watcherId);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider) {
    if (!collider.registered) return;
    Collider2D* last = colliders.back();
    colliders[collider.slot] = last;
    last->slot = collider.slot;
    colliders.pop_back();
    collider.registered = false;
    collider.gameObject().Unwatch(watcherId);
}

void PhysicsWorld::AddBody(Rigidbody2D& body) {
    body.order = nextBodyOrder++;
    body.slot = bodies.size();
    bodies.push_back(&body);
    bodiesUnsorted = true;
    StartWatching(body.world());
    body.gameObject().Watch(watcherId);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body) {
    if (body.slot >= bodies.size() || bodies[body.slot] != &body) return;
    Rigidbody2D* last = bodies.back();
    bodies[body.slot] = last;
    last->slot = body.slot;
    bodies.pop_back();
    bodiesUnsorted = true;
    body.gameObject().Unwatch(watcherId);
}

void PhysicsWorld::SortBodies() {
    bodiesUnsorted = false;
    for (Rigidbody2D* rb : bodies) {
        // Depth counts ancestors: 0 for a root object, 2 for a grandchild. Sorting by it puts
        // parents first, and the unique order number settles equal depths the same way every time.
        rb->depth = 0;
        for (const GameObject* o = rb->gameObject().Parent(); o; o = o->Parent()) ++rb->depth;
    }
    std::sort(bodies.begin(), bodies.end(), [](const Rigidbody2D* x, const Rigidbody2D* y) {
        return x->depth != y->depth ? x->depth < y->depth : x->order < y->order;
    });
    // Sorting moved the entries, and RemoveBody finds a body by its slot.
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
}

void PhysicsWorld::AddJoint(Joint2D& joint) {
    joint.registered = true;
    joints.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(Joint2D& joint) {
    joint.registered = false;
    joints.erase(std::remove(joints.begin(), joints.end(), &joint), joints.end());
}

// Held as a Ref and not a pointer, since the collider may be destroyed before the list is flushed.
void PhysicsWorld::QueueRebuild(Collider2D& collider) { rebuilds.emplace_back(&collider); }

void PhysicsWorld::FlushRebuilds() {
    if (rebuilds.empty()) return;
    std::vector<Ref<Collider2D>> list;
    // Swapped out first, so a collider queued while another attaches lands in rebuilds and waits
    // for the next flush instead of growing the vector being walked.
    list.swap(rebuilds);
    for (auto& ref : list)
        if (Collider2D* c = ref.Get(); c && c->registered && !c->body) c->Attach();
    // The emptied list goes back, so the next queue fills it without allocating.
    list.clear();
    // Skipped when new entries arrived, because the swap would throw them away.
    if (rebuilds.empty()) rebuilds.swap(list);
}

void PhysicsWorld::BodyCreated(Rigidbody2D&) {
    for (Joint2D* j : joints)
        if (!j->joint) j->TryLink();
}

// Must run before the body is destroyed and while body.body is still set: joints are found by
// comparing that pointer with their two ends.
void PhysicsWorld::BodyDestroying(Rigidbody2D& body) {
    for (Joint2D* j : joints)
        if (j->joint && (j->joint->GetBodyA() == body.body || j->joint->GetBodyB() == body.body)) j->Unlink();
}

// Box2D refuses to create or destroy bodies while it is stepping, so neither this nor DestroyBody
// may be called from inside b2->Step.
b2Body* PhysicsWorld::CreateBody(const b2BodyDef& def) { return b2->CreateBody(&def); }

void PhysicsWorld::DestroyBody(b2Body* body) { b2->DestroyBody(body); }

// ---- The step -------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    FlushRebuilds();
    for (Collider2D* c : colliders)
        if (Moved(c->placeMoved)) c->CheckForChanges();
    for (Rigidbody2D* rb : bodies)
        if (Moved(rb->placeMoved)) rb->SyncFromTransform();
}

void PhysicsWorld::FixedStep(World& world) {
    FlushRebuilds();
    for (Collider2D* c : colliders)
        if (Moved(c->placeMoved)) c->CheckForChanges();
    if (bodiesUnsorted) SortBodies();
    for (Rigidbody2D* rb : bodies) rb->BeforeStep();
    for (Joint2D* j : joints)
        if (j->joint) j->BeforeStep();

    // Box2D looks for contacts of moved or retyped bodies only at the end of
    // a step; looking now means the contacts dropped by rebuilds between
    // steps are found again before anyone is told they ended.
    const_cast<b2ContactManager&>(b2->GetContactManager()).FindNewContacts();
    contacts->SetStepping(true);
    b2->Step(static_cast<float>(world.clock().FixedDeltaTime()), kVelocityIterations, kPositionIterations);
    contacts->SetStepping(false);

    for (Rigidbody2D* rb : bodies) {
        writingBack = &rb->gameObject();
        rb->AfterStep();
    }
    writingBack = nullptr;
    contacts->Deliver();
}

// ---- Queries ----------------------------------------------------------------------

template <class Measure>
Collider2D* PhysicsWorld::Query(Vec2 point, float reach, uint32_t layerMask, bool sync, Measure&& measure) {
    if (sync) SyncTransforms();
    struct Search final : b2QueryCallback {
        Measure& measure;
        uint32_t layerMask;
        float reach;
        Collider2D* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();

        Search(Measure& measure, uint32_t layerMask, float reach)
            : measure(measure), layerMask(layerMask), reach(reach) {}

        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            if (!c || !c->IsActiveAndEnabled()) return true;
            int layer = c->gameObject().Layer();
            if (layer < 0 || layer >= kLayerCount || !((layerMask >> layer) & 1u)) return true;
            float d = measure(*fixture);
            if (!(d <= reach)) return true;
            if (!best || d < bestDistance || (d == bestDistance && c->Id() < best->Id())) {
                best = c;
                bestDistance = d;
            }
            return true;
        }
    } search(measure, layerMask, reach);
    b2AABB box;
    box.lowerBound = ToB2(point - Vec2{reach, reach});
    box.upperBound = ToB2(point + Vec2{reach, reach});
    b2->QueryAABB(&search, box);
    return search.best;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
    if (!(radius >= 0) || !std::isfinite(radius)) return nullptr;
    return Query(point, radius, layerMask, true,
                 [&](const b2Fixture& f) { return FixtureDistance(f, point); });
}

Collider2D* PhysicsWorld::OverlapCircleSynced(Vec2 point, float radius, uint32_t layerMask) {
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(point.x) || !std::isfinite(point.y))
        return nullptr;
    return Query(point, radius, layerMask, false,
                 [&](const b2Fixture& f) { return FixtureDistance(f, point); });
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
    return Query(point, 0, layerMask, true, [&](const b2Fixture& f) {
        return f.TestPoint(ToB2(point)) ? 0.0f : std::numeric_limits<float>::infinity();
    });
}

}  // namespace engine
