#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_decomposition.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

// Transforms read back after physics wrote them differ in the last bits;
// only a real change of scale or placement should rebuild the shapes.
bool Close(const Affine2& x, const Affine2& y) {
    // The tolerance is 1e-4 for values up to 1 and grows with the value beyond that: at 500, a
    // difference of up to 0.05 still counts as equal.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); };
    return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) &&
           near(x.ty, y.ty);
}

}  // namespace

void Collider2D::OnEnable() {
    if (!physics) physics = world().GetSubsystem<PhysicsWorld>();
    if (!physics) {
        log::Warning("{} takes no part in physics: its world has no PhysicsWorld", DescribeForLog());
        return;
    }
    // Given once and kept when the collider is disabled and enabled again; the contact tracker
    // builds its pair keys from it.
    if (id == 0) id = physics->NextColliderId();
    physics->AddCollider(*this);
    Attach();
}

void Collider2D::OnDisable() {
    // When OnEnable found no PhysicsWorld, `physics` is still null, so this return must come
    // before it is used.
    if (!registered) return;
    Detach();
    physics->RemoveCollider(*this);
    // Last: it calls game code, which must find this collider already gone.
    physics->Contacts().Depart(*this);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // A disabled rigidbody is passed over and the search goes on upwards, so an enabled one on a
    // farther ancestor can still be found.
    for (const GameObject* o = &gameObject(); o; o = o->Parent())
        if (Rigidbody2D* rb = o->GetComponent<Rigidbody2D>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

Affine2 Collider2D::ToBody() const {
    const Transform& bodyTransform = rigidbody ? rigidbody->transform() : transform();
    // The pose holds position and rotation but no scale, so the object's scale stays in the
    // result. With an unrotated body at (10, 0) and this object at (12, 0) scaled by 2, the map
    // doubles a point and then shifts it by (2, 0).
    return PoseMatrix(bodyTransform.Position().xy(), bodyTransform.Rotation()).Inverse() *
           transform().LocalToWorld();
}

void Collider2D::Attach() {
    Rigidbody2D* rb = AttachedRigidbody();
    if (rb && rb->body) {
        // A rigidbody that has no body yet (enabled later in the same
        // activation) takes its colliders over when it makes one.
        body = rb->body;
        ownsBody = false;
        rigidbody = rb;
        rb->colliders.push_back(this);
    } else {
        const Transform& t = transform();
        staticPosition = t.Position().xy();
        staticRotation = t.Rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(staticPosition);
        def.angle = staticRotation * kDegToRad;
        body = physics->CreateBody(def);
        ownsBody = true;
        rigidbody = nullptr;
    }
    filterLayer = gameObject().Layer();
    builtToBody = ToBody();
    placeMoved = false;
    CreateShapes(builtToBody);
}

void Collider2D::Detach() {
    if (!body) return;
    WakeTouching(*body, this);
    DestroyFixtures();
    if (ownsBody) {
        physics->DestroyBody(body);
    } else if (rigidbody) {
        auto& list = rigidbody->colliders;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    body = nullptr;
    ownsBody = false;
    rigidbody = nullptr;
}

void Collider2D::DestroyFixtures() {
    // Box2D keeps a body's fixtures newest first and looks each one up
    // from the head as it goes: newest first, every look-up ends at once
    // (a destructible piece has hundreds of fixtures).
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) body->DestroyFixture(*it);
    fixtures.clear();
}

void Collider2D::Orphan() {
    if (!body) return;
    WakeTouching(*body, this);
    DestroyFixtures();
    body = nullptr;
    rigidbody = nullptr;
    physics->QueueRebuild(*this);
}

// Depart is not called here, so the tracker's pairs outlive the swap of fixtures and remember what
// the game was told.
void Collider2D::Rebuild() {
    if (!registered) return;
    Detach();
    Attach();
    // Box2D only finds contacts of awake bodies: a sleeping body inside a
    // rebuilt trigger would seem to leave it.
    if (body) body->SetAwake(true);
}

void Collider2D::Refilter() {
    filterLayer = gameObject().Layer();
    for (b2Fixture* f : fixtures) f->Refilter();
    // Box2D only looks at contacts of awake bodies: a sleeping crate that
    // now overlaps something it may touch would stay stuck in it.
    if (!body) return;
    body->SetAwake(true);
    WakeTouching(*body, this);
}

void Collider2D::CheckForChanges() {
    placeMoved = false;
    if (!body) return;
    if (gameObject().Layer() != filterLayer) Refilter();
    if (ownsBody) {
        const Transform& t = transform();
        Vec2 position = t.Position().xy();
        float rotation = t.Rotation();
        if (position != staticPosition || rotation != staticRotation) {
            staticPosition = position;
            staticRotation = rotation;
            WakeTouching(*body);
            body->SetTransform(ToB2(position), rotation * kDegToRad);
        }
    }
    if (!Close(ToBody(), builtToBody)) Rebuild();
}

bool Collider2D::ShapesCurrent() const { return registered && body && Close(ToBody(), builtToBody); }

b2Fixture* Collider2D::AddConvexFixture(std::span<const Vec2> points) {
    const size_t before = fixtures.size();
    if (!AddConvexPolygon(points) || fixtures.size() == before) return nullptr;
    return fixtures.back();
}

void Collider2D::RemoveFixtures(std::span<b2Fixture* const> gone) {
    if (!body) return;
    // What touches the old shapes wakes, as before a rebuild, even when
    // nothing goes: it may now touch new ones.
    WakeTouching(*body, this);
    if (gone.empty()) return;
    // Newest first, for the same reason as DestroyFixtures.
    std::vector<b2Fixture*> order(gone.begin(), gone.end());
    std::sort(order.begin(), order.end());
    std::vector<b2Fixture*> kept;
    kept.reserve(fixtures.size());
    for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it)
        if (std::binary_search(order.begin(), order.end(), *it))
            body->DestroyFixture(*it);
        else
            kept.push_back(*it);
    fixtures.assign(kept.rbegin(), kept.rend());
}

void Collider2D::WakeAfterReshape() {
    if (body) body->SetAwake(true);
}

void Collider2D::AddShape(const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    // The fields keep what was set; just the values handed to Box2D are held at 0 or above.
    def.density = std::max(0.0f, density);
    def.friction = std::max(0.0f, friction);
    def.restitution = std::max(0.0f, bounciness);
    def.isSensor = isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures.push_back(body->CreateFixture(&def));
}

bool Collider2D::AddConvexPolygon(std::span<const Vec2> points) {
    std::vector<Vec2> clean = CleanConvexPolygon(points);
    // The upper bound also protects the fixed array below from being written past its end.
    if (clean.empty() || clean.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    b2Vec2 vertices[b2_maxPolygonVertices];
    for (size_t i = 0; i < clean.size(); ++i) vertices[i] = ToB2(clean[i]);
    b2PolygonShape shape;
    shape.Set(vertices, static_cast<int32>(clean.size()));
    AddShape(shape);
    return true;
}

// The determinant is the factor by which the map scales area: a scale of 0.01 by 0.001 gives 1e-5
// and still has shapes, 0.0005 by 0.001 gives 5e-7 and counts as flat. The absolute value lets
// mirrored objects through.
bool Collider2D::Flattened(const Affine2& toBody) { return std::fabs(toBody.Determinant()) < 1e-6f; }

void Collider2D::ResetContactMaterials() {
    if (!body) return;
    // Box2D mixes friction and restitution into a contact when it is created, so existing contacts
    // keep the old values until reset. The body may carry other colliders, whose contacts are left
    // alone.
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (ColliderOf(contact->GetFixtureA()) == this || ColliderOf(contact->GetFixtureB()) == this) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

void Collider2D::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    // The old fixtures end their contacts with the old sensor flag, which is part of the pair key,
    // and the new ones begin theirs under the new flag.
    Rebuild();
}

void Collider2D::SetOffset(Vec2 value) {
    offset = value;
    // ToBody does not include the offset, so CheckForChanges would not notice this change.
    Rebuild();
}

void Collider2D::SetDensity(float value) {
    density = value;
    for (b2Fixture* f : fixtures) f->SetDensity(std::max(0.0f, value));
    // Box2D does not work out the mass again when a fixture's density changes; a static body has
    // none to update.
    if (body && !ownsBody) body->ResetMassData();
}

void Collider2D::SetFriction(float value) {
    friction = value;
    for (b2Fixture* f : fixtures) f->SetFriction(std::max(0.0f, value));
    ResetContactMaterials();
}

void Collider2D::SetBounciness(float value) {
    bounciness = value;
    for (b2Fixture* f : fixtures) f->SetRestitution(std::max(0.0f, value));
    ResetContactMaterials();
}

float Collider2D::Distance(Vec2 point) const {
    float best = std::numeric_limits<float>::infinity();
    for (const b2Fixture* f : fixtures) best = std::min(best, FixtureDistance(*f, point));
    return best;
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    for (const b2Fixture* f : fixtures)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

}  // namespace engine
