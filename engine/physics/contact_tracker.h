#pragma once
// Turns Box2D's per-fixture contacts into the game's per-collider callbacks.
// Internal to the physics library.
//
// Box2D reports begin and end for each pair of fixtures, sometimes from
// inside its step and sometimes from a fixture or body being destroyed. None
// of that calls game code: each pair of colliders keeps a count of touching
// fixture pairs, and Deliver() (after the step) compares it with what the
// game was last told: enter on 0 -> touching, exit on touching -> 0. So a
// collider made of several pieces enters once, and a collider rebuilt while
// touching (new size, new body) neither exits nor enters again.
//
// Exits when a collider goes away (disabled, deactivated, destroyed) are
// told at once by Depart(), to the other side only, while the departing
// collider can still be named in the callback.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collision.h"

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;

class ContactTracker final : public b2ContactListener {
  public:
    ContactTracker();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    void SetStepping(bool value) { stepping = value; }
    // Calls the enter and exit callbacks for what changed since the last call.
    void Deliver();
    // The collider has lost its shapes for good: exits to those it touched.
    void Depart(Collider2D& leaving);
    size_t PairCount() const { return pairs.size(); }

  private:
    struct Pair {
        Ref<Collider2D> first, second;  // first has the lower id
        int touching = 0;               // fixture pairs in contact
        bool trigger = false;
        bool told = false;    // the game heard enter and not yet exit
        bool queued = false;  // in `changed`
        // Dropped to zero outside a step (a rebuild, a body type change): Box2D
        // finds contacts again only during the next step, so wait for it.
        bool droppedOffline = false;
        // The first touch of a collision, from first towards second.
        Vec2 normal, relativeVelocity;
        std::array<Vec2, 2> points{};
        int pointCount = 0;
    };

    class Listeners;

    static uint64_t Key(uint32_t low, uint32_t high, bool trigger);
    static Rigidbody2D* RiddenBody(const Collider2D& collider);
    void Queue(uint64_t key, Pair& pair);
    void Enter(const Pair& pair);
    // Tells side's listeners that other no longer touches it.
    void Exit(const Ref<Collider2D>& side, const Ref<Collider2D>& other);
    // A pair for `key`, made from a node kept from an ended pair when there is one.
    std::pair<Pair&, bool> FindOrAdd(uint64_t key);
    void Drop(std::unordered_map<uint64_t, Pair>::iterator it);

    // Contacts begin and end every step under a moving finger: the nodes and
    // lists are kept and reused, so a steady stroke touches no heap.
    std::unordered_map<uint64_t, Pair> pairs;
    std::vector<std::unordered_map<uint64_t, Pair>::node_type> spareNodes;
    std::vector<uint64_t> changed, changedLater;
    // Who hears a callback, one list per nesting level (a callback can end
    // contacts and so be told of others before it returns).
    std::vector<std::vector<Ref<Component>>> receiverLists;
    size_t receiverDepth = 0;
    // What OnCollisionEnter2D is told (enters are never told inside one another).
    Collision2D collisionTold;
    bool stepping = false;
    bool delivering = false;
};

}  // namespace engine
