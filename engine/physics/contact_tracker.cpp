/*
 * Turns Box2D's reports about touching fixtures into enter and exit messages about pairs of
 * colliders. BeginContact and EndContact only count in `pairs` and queue keys, because Box2D can
 * call them in the middle of its step, when bodies must not be created or destroyed. Deliver works
 * through the queue and runs the game's callbacks, so it has to be called outside the step. Depart
 * does not wait for the queue: it drops a leaving collider's pairs and tells the exits at once.
 * Callbacks may destroy colliders, so Refs are looked up again after game code has run.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

bool Doomed(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o->DestroyPending()) return true;
    return false;
}

bool CanHear(const Collider2D* collider) {
    return collider && collider->IsActiveAndEnabled() && !Doomed(collider->gameObject());
}

// The two colliders a contact is between, the lower id first as pairs are
// keyed, and whether either is a trigger.
struct ContactSides {
    Collider2D* low = nullptr;
    Collider2D* high = nullptr;
    // Box2D's normal runs from fixture A to B; this says whether that is also low to high. With
    // A's id 7 and B's id 3 it is false.
    bool fixtureAIsLow = true;
    bool trigger = false;
};

// False for a fixture that is no collider's, or two pieces of one collider.
bool SidesOf(const b2Contact& contact, ContactSides& out) {
    const b2Fixture* fa = contact.GetFixtureA();
    const b2Fixture* fb = contact.GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb || ca == cb) return false;
    out.fixtureAIsLow = ca->Id() < cb->Id();
    out.low = out.fixtureAIsLow ? ca : cb;
    out.high = out.fixtureAIsLow ? cb : ca;
    out.trigger = fa->IsSensor() || fb->IsSensor();
    return true;
}

void AddReceivers(const GameObject& object, std::vector<Ref<Component>>& out) {
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (Component* c = object.ComponentAt(i); c && !c->DestroyPending()) out.emplace_back(c);
}

}  // namespace

// Everything on the collider's object hears, and so does everything on the
// object of the rigidbody it rides on. Like the engines the game's designers
// know, disabled components hear too (so a callback can enable them).
class ContactTracker::Listeners {
  public:
    Listeners(ContactTracker& tracker, const Collider2D& side) : tracker(tracker), world(side.world()) {
        // Callbacks can lead to another delivery, as when one disables a trigger and Depart runs.
        // Each nesting level uses its own list, 0 for the outermost, and the lists are kept for
        // reuse.
        depth = tracker.receiverDepth++;
        if (tracker.receiverLists.size() <= depth) tracker.receiverLists.emplace_back();
        Receivers().clear();
        AddReceivers(side.gameObject(), Receivers());
        // A rigidbody on the collider's own object was covered above; adding it again would tell
        // its components twice.
        if (const Rigidbody2D* rb = RiddenBody(side); rb && &rb->gameObject() != &side.gameObject())
            AddReceivers(rb->gameObject(), Receivers());
    }
    ~Listeners() {
        Receivers().clear();
        --tracker.receiverDepth;
    }
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    template <class F>
    void Tell(const char* what, F&& call) {
        // By index: a nested delivery may grow the outer list of lists.
        for (size_t i = 0; i < Receivers().size(); ++i) {
            Component* c = Receivers()[i].Get();
            if (!c || c->DestroyPending() || !c->gameObject().ActiveInHierarchy() || Doomed(c->gameObject()))
                continue;
            world.Guard(c, what, [&] { call(*c); });
        }
    }

  private:
    std::vector<Ref<Component>>& Receivers() { return tracker.receiverLists[depth]; }

    ContactTracker& tracker;
    World& world;
    size_t depth = 0;
};

// Room for the most points a contact has, so no collision grows the list.
ContactTracker::ContactTracker() {
    collisionTold.contacts.reserve(std::tuple_size_v<decltype(Pair::points)>);
}

Rigidbody2D* ContactTracker::RiddenBody(const Collider2D& collider) { return collider.rigidbody; }

uint64_t ContactTracker::Key(uint32_t low, uint32_t high, bool trigger) {
    // Bit 0 is the trigger flag, bits 1 to 32 the high id and the rest the low id, which must stay
    // below 2^31 to fit. Ids 3 and 7 with a trigger give 3 << 33 | 15. The flag keeps a pair that
    // turns from solid to trigger apart from its former self.
    return (static_cast<uint64_t>(low) << 33) | (static_cast<uint64_t>(high) << 1) | (trigger ? 1u : 0u);
}

std::pair<ContactTracker::Pair&, bool> ContactTracker::FindOrAdd(uint64_t key) {
    if (auto it = pairs.find(key); it != pairs.end()) return {it->second, false};
    if (spareNodes.empty()) {
        Pair& made = pairs.try_emplace(key).first->second;
        // Every node made is in `pairs` now; room to keep them all, so dropping never allocates.
        if (spareNodes.capacity() < pairs.size()) spareNodes.reserve(2 * pairs.size());
        return {made, true};
    }
    auto node = std::move(spareNodes.back());
    spareNodes.pop_back();
    node.key() = key;
    node.mapped() = Pair{};
    return {pairs.insert(std::move(node)).position->second, true};
}

void ContactTracker::Drop(std::unordered_map<uint64_t, Pair>::iterator it) {
    auto node = pairs.extract(it);
    node.mapped() = Pair{};  // lets go of the colliders' life tokens
    spareNodes.push_back(std::move(node));
}

void ContactTracker::Queue(uint64_t key, Pair& pair) {
    if (pair.queued) return;
    pair.queued = true;
    // The key rather than the pair, which may be dropped before Deliver gets to it.
    changed.push_back(key);
}

void ContactTracker::BeginContact(b2Contact* contact) {
    ContactSides sides;
    if (!SidesOf(*contact, sides)) return;
    const bool trigger = sides.trigger;
    const bool aFirst = sides.fixtureAIsLow;
    uint64_t key = Key(sides.low->Id(), sides.high->Id(), trigger);
    auto [pair, inserted] = FindOrAdd(key);
    if (inserted) {
        pair.first = sides.low;
        pair.second = sides.high;
        pair.trigger = trigger;
    }
    // Counts fixture contacts: a box over two pieces of one polygon goes 1, 2 and is told once.
    // The impact is recorded at the first of them, and only for solid pairs, as trigger messages
    // carry just the other collider.
    if (++pair.touching == 1 && !pair.told && !trigger) {
        const b2Fixture* fa = contact->GetFixtureA();
        const b2Fixture* fb = contact->GetFixtureB();
        // Called before the solver runs, so these are the velocities of the impact.
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        Vec2 normal = FromB2(manifold.normal);  // A towards B
        Vec2 relative = FromB2(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity());
        // Stored as seen from the lower id: the normal points from first to second, the velocity
        // is second's minus first's.
        if (!aFirst) {
            normal = -normal;
            relative = -relative;
        }
        pair.normal = normal;
        pair.relativeVelocity = relative;
        pair.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < pair.pointCount; ++i)
            pair.points[static_cast<size_t>(i)] = FromB2(manifold.points[i]);
    }
    Queue(key, pair);
}

void ContactTracker::EndContact(b2Contact* contact) {
    ContactSides sides;
    if (!SidesOf(*contact, sides)) return;
    uint64_t key = Key(sides.low->Id(), sides.high->Id(), sides.trigger);
    auto it = pairs.find(key);
    if (it == pairs.end()) return;
    Pair& pair = it->second;
    if (pair.touching > 0) --pair.touching;
    if (pair.touching > 0) return;
    // Ended between steps, as when Rebuild replaces the fixtures, so the pair may touch again in
    // the next step; Deliver holds back the exit.
    if (!stepping) pair.droppedOffline = true;
    Queue(key, pair);
}

void ContactTracker::Enter(const Pair& original) {
    const Pair pair = original;  // callbacks may add or drop pairs
    Collider2D* first = pair.first.Get();
    Collider2D* second = pair.second.Get();
    if (!first || !second) return;
    if (pair.trigger) {
        if (CanHear(first))
            Listeners(*this, *first).Tell("OnTriggerEnter2D", [&](Component& c) {
                if (Collider2D* other = pair.second.Get()) c.OnTriggerEnter2D(*other);
            });
        if (Collider2D* s = pair.second.Get(); CanHear(s))
            Listeners(*this, *s).Tell("OnTriggerEnter2D", [&](Component& c) {
                if (Collider2D* other = pair.first.Get()) c.OnTriggerEnter2D(*other);
            });
        return;
    }
    // Filled in place: its list of points keeps its storage from one collision to the next.
    auto describe = [&](Collider2D& self, Collider2D& other, bool selfIsFirst) -> const Collision2D& {
        // One shared object, good only during the callback; `delivering` keeps a second Enter from
        // overwriting it meanwhile.
        Collision2D& collision = collisionTold;
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.rigidbody = other.rigidbody;
        collision.gameObject = &other.gameObject();
        // For a ball (first) falling at 5 onto still ground (second), the stored normal is (0, -1)
        // and the velocity (0, 5). The ball is told (0, 1) and (0, 5), the ground (0, -1) and (0,
        // -5).
        collision.relativeVelocity = selfIsFirst ? pair.relativeVelocity : -pair.relativeVelocity;
        collision.normal = selfIsFirst ? -pair.normal : pair.normal;
        collision.contacts.assign(pair.points.begin(), pair.points.begin() + pair.pointCount);
        return collision;
    };
    if (CanHear(first)) {
        const Collision2D& collision = describe(*first, *second, true);
        Listeners(*this, *first).Tell("OnCollisionEnter2D", [&](Component& c) {
            if (pair.first.Get() && pair.second.Get()) c.OnCollisionEnter2D(collision);
        });
    }
    first = pair.first.Get();
    second = pair.second.Get();
    // The first collider needs only to exist here: disabled by its own callback, it is still
    // reported to the second.
    if (first && CanHear(second)) {
        const Collision2D& collision = describe(*second, *first, false);
        Listeners(*this, *second).Tell("OnCollisionEnter2D", [&](Component& c) {
            if (pair.first.Get() && pair.second.Get()) c.OnCollisionEnter2D(collision);
        });
    }
}

void ContactTracker::Exit(const Ref<Collider2D>& side, const Ref<Collider2D>& other) {
    Collider2D* s = side.Get();
    if (!CanHear(s) || !other.Get()) return;
    Listeners(*this, *s).Tell("OnTriggerExit2D", [&](Component& c) {
        if (Collider2D* o = other.Get()) c.OnTriggerExit2D(*o);
    });
}

void ContactTracker::Deliver() {
    // A call from a callback returns at once; the loop already running picks up what was queued.
    if (delivering) return;
    delivering = true;
    // By index: callbacks may queue more changes, which are handled here too.
    for (size_t i = 0; i < changed.size(); ++i) {
        uint64_t key = changed[i];
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;
        Pair& pair = it->second;
        // Cleared before any callback, so a change made by one queues the pair again.
        pair.queued = false;
        if (!pair.first || !pair.second) {
            Drop(it);
            continue;
        }
        if (pair.touching > 0) {
            pair.droppedOffline = false;
            if (pair.told) continue;
            pair.told = true;
            Enter(pair);
            continue;
        }
        if (pair.droppedOffline) {
            pair.droppedOffline = false;
            pair.queued = true;
            // Into the next call's list: put in `changed`, it would come up again in this loop and
            // end too early. If the pair touches again by then, told is still true and neither an
            // exit nor an enter is sent.
            changedLater.push_back(key);
            continue;
        }
        // A contact that began and ended before delivery was never told, so it is dropped without
        // a message; solid pairs have no exit.
        bool tellExit = pair.told && pair.trigger;
        // Copied because Drop empties the pair, and dropped first because the exits run game code.
        Ref<Collider2D> first = pair.first, second = pair.second;
        Drop(it);
        if (tellExit) {
            Exit(first, second);
            Exit(second, first);
        }
    }
    // Copied rather than swapped, so each list keeps the storage it grew.
    changed.assign(changedLater.begin(), changedLater.end());
    changedLater.clear();
    delivering = false;
}

void ContactTracker::Depart(Collider2D& leaving) {
    // Exits wait until the walk is over, since their callbacks may change `pairs`.
    std::vector<Ref<Collider2D>> touched;
    for (auto it = pairs.begin(); it != pairs.end();) {
        Pair& pair = it->second;
        Collider2D* a = pair.first.Get();
        Collider2D* b = pair.second.Get();
        if (a && b && a != &leaving && b != &leaving) {
            ++it;
            continue;
        }
        if (a && b && pair.told && pair.trigger) touched.push_back(a == &leaving ? pair.second : pair.first);
        auto next = std::next(it);
        Drop(it);
        it = next;
    }
    if (touched.empty()) return;
    // The map's order is unspecified; sorting by id makes the order of messages repeatable. No
    // game code has run since the Refs were checked, so Get() is not null.
    std::sort(touched.begin(), touched.end(), [](const Ref<Collider2D>& x, const Ref<Collider2D>& y) {
        return x.Get()->Id() < y.Get()->Id();
    });
    Ref<Collider2D> self(&leaving);
    // Only the colliders left behind are told, not the leaving one.
    for (const auto& other : touched) Exit(other, self);
}

}  // namespace engine
