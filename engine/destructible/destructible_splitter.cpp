/*
 * Breaks a cut sprite into separate objects. Split picks the part that stays, erases crumbs, and
 * has MakePiece build an object for each other part, moving its pixels out of the original's image
 * into a cropped one. Child fixtures then follow the piece under their pin. Only after the
 * activation batch closes does each piece get its velocity and have its fixtures applied. Parts
 * are tracked by id, because their indexes shift as parts are taken out.
 */
#include "engine/destructible/destructible_splitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/destructible_system.h"
#include "engine/destructible/fixture.h"
#include "engine/destructible/fixture_group.h"
#include "engine/log/log.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

// What the kit makes for each piece itself, or what must not be copied.
bool CopiedByHand(const Component& c) {
    // The casts also match derived types, so every kind of collider or joint is left out of the
    // registry copy.
    return dynamic_cast<const DestructibleSprite*>(&c) || dynamic_cast<const DestructibleSplitter*>(&c) ||
           dynamic_cast<const Fixture*>(&c) || dynamic_cast<const FixtureGroup*>(&c) ||
           dynamic_cast<const Rigidbody2D*>(&c) || dynamic_cast<const Collider2D*>(&c) ||
           dynamic_cast<const Joint2D*>(&c);
}

// Works in two passes: all copies are attached and entered in the remap table before any field is
// copied. A field that refers to another component of the same object can then find its copy,
// whatever their order.
void CopyRegistered(const ComponentRegistry& registry, const GameObject& from, GameObject& to) {
    RemapTargets remap;
    remap.objects[&from] = &to;
    struct Copied {
        const Component* from;
        Component* to;
        const TypeInfo* type;
    };
    std::vector<Copied> copied;
    for (size_t i = 0; i < from.ComponentCount(); ++i) {
        const Component* c = from.ComponentAt(i);
        if (c->DestroyPending() || CopiedByHand(*c)) continue;
        const TypeInfo* type = registry.FindFor(*c);
        if (!type) continue;
        Component* made = to.Attach(type->create());
        if (!c->Enabled()) made->SetEnabled(false);
        remap.components[c] = made;
        copied.push_back({c, made, type});
    }
    for (const Copied& c : copied)
        for (const FieldInfo& field : c.type->fields) {
            // Caught per field, so one that fails is logged and the rest are still copied.
            try {
                field.copy(*c.from, *c.to, remap);
            } catch (const std::exception& e) {
                log::Error("cannot copy {}.{} of '{}' to a cut piece: {}", c.type->name, field.name,
                           from.Path(), e.what());
            }
        }
}

}  // namespace

void DestructibleSplitter::Split(DestructibleSprite& sprite, Vec2 before) {
    SpriteShape& shape = sprite.shape;
    GameObject& object = sprite.gameObject();
    // A negative setting counts as 0, which keeps every part.
    const double minArea = std::max(0, minPixels);
    const auto& parts = shape.Parts();
    size_t keep = parts.size();
    // Only a strictly larger area replaces the choice, so a tie goes to the earlier part: areas
    // 40, 90, 90 keep index 1.
    for (size_t i = 0; i < parts.size(); ++i)
        if (keep == parts.size() || parts[i].area > parts[keep].area) keep = i;
    if (keep == parts.size() || parts[keep].area < minArea) {
        // Nothing worth keeping is left.
        world().Destroy(&object);
        return;
    }
    if (parts.size() == 1) return;

    const uint32_t keepId = parts[keep].id;
    std::vector<uint32_t> others;
    for (const ShapePart& p : parts)
        if (p.id != keepId) others.push_back(p.id);

    // Fixtures on children move to the piece their pin lies on.
    struct Pin {
        Fixture* fixture;
        int x, y;
    };
    std::vector<Pin> pins;
    // Pins are turned into pixels before any child changes parent, while the sprite still lists
    // all its fixtures.
    const Affine2 worldToPixel = sprite.PixelToWorld().Inverse();
    for (Fixture* f : sprite.Fixtures()) {
        if (&f->gameObject() == &object) continue;
        const Vec2 p = worldToPixel.Apply(f->PinPosition());
        // Floor, not a plain cast, which would round -0.3 up to 0 and put a pin outside the image
        // on its first column.
        pins.push_back({f, static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))});
    }

    PixelBox crumbs;
    std::vector<DestructibleSprite*> made;
    std::vector<PixelBox> taken;
    {
        // Each piece is complete (pixels, body settings, fixtures) before any of it wakes.
        World::ActivationBatch batch(world());
        for (uint32_t id : others) {
            // Looked up again each round, since erasing or extracting a part changes the list.
            const auto& now = shape.Parts();
            size_t index = 0;
            while (index < now.size() && now[index].id != id) ++index;
            if (index == now.size()) continue;
            if (now[index].area < minArea) {
                // The boxes of erased crumbs are merged so that SyncImage runs once, after the
                // loop.
                crumbs = crumbs.Union(shape.ErasePart(index));
                continue;
            }
            PixelBox crop;
            taken.clear();
            size_t rimPixels = 0;
            SpriteShape pieceShape = shape.ExtractPart(index, crop, &taken, &rimPixels);
            DestructibleSprite* piece = MakePiece(sprite, std::move(pieceShape), crop, taken, rimPixels);
            bool tookFixtures = false;
            for (Pin& pin : pins) {
                // Pins are in the original's pixels and the piece's shape in its crop's: with
                // crop.x0 at 30, a pin at x 42 is tested at 12. A null fixture was already taken
                // by an earlier piece.
                if (!pin.fixture || !piece->shape.IsOpaque(pin.x - crop.x0, pin.y - crop.y0)) continue;
                pin.fixture->gameObject().SetParent(&piece->gameObject(), true);
                pin.fixture = nullptr;
                tookFixtures = true;
            }
            if (tookFixtures && object.GetComponent<FixtureGroup>())
                piece->gameObject().AddComponent<FixtureGroup>();
            made.push_back(piece);
        }
    }
    sprite.SyncImage(crumbs);

    // Each piece moves as the original did at the piece's own centre.
    const Rigidbody2D* body = object.GetComponent<Rigidbody2D>();
    const bool moving = body && body->HasBody() && body->bodyType != BodyType::Static;
    const Vec2 velocity = moving ? body->Velocity() : Vec2{};
    const float spin = moving ? body->AngularVelocity() : 0.0f;
    for (DestructibleSprite* piece : made) {
        if (moving)
            if (Rigidbody2D* rb = piece->GetComponent<Rigidbody2D>()) {
                // Adds the spin's share at the piece's centre to the linear velocity. A spin of 90
                // degrees per second is about 1.57 radians, so a centre 2 units to the right gains
                // about 3.14 upwards.
                const Vec2 r = piece->PixelToWorld().Apply(piece->shape.Centroid()) - before;
                const float w = spin * kDegToRad;
                rb->SetVelocity(velocity + Vec2{-w * r.y, w * r.x});
                rb->SetAngularVelocity(spin);
            }
        // Fixtures it took along pin it (and move their joints over); without
        // any, a piece of a pinned original falls.
        piece->ApplyFixtures();
    }
}

// Builds one piece and takes its pixels out of the original's image, so it must run once per
// extracted part, with the runs that extraction gave. Split calls it inside an activation batch,
// as the piece is incomplete until the end.
DestructibleSprite* DestructibleSplitter::MakePiece(DestructibleSprite& sprite, SpriteShape pieceShape,
                                                    const PixelBox& crop, const std::vector<PixelBox>& taken,
                                                    size_t rimPixels) {
    GameObject& from = sprite.gameObject();
    GameObject* piece = world().CreateObject(from.Name(), from.Parent());
    piece->SetTag(from.Tag());
    piece->SetLayer(from.Layer());
    Transform& t = piece->transform();
    t.SetLocalPosition(from.transform().LocalPosition());
    t.SetLocalRotation(from.transform().LocalRotation());
    t.SetLocalScale(from.transform().LocalScale());

    if (const ComponentRegistry* registry = DestructibleSystem::Of(world()).Registry())
        CopyRegistered(*registry, from, *piece);

    if (const auto* original = from.GetComponent<Rigidbody2D>()) {
        auto* body = piece->AddComponent<Rigidbody2D>();
        body->bodyType = original->bodyType;
        body->constraints = original->constraints;
        body->gravityScale = original->gravityScale;
        body->linearDrag = original->linearDrag;
        body->angularDrag = original->angularDrag;
        body->simulated = original->simulated;
    } else if (!from.Parent() || !from.Parent()->GetComponentInParent<Rigidbody2D>()) {
        // Stands as still as the original did; a sprite carried by a parent's
        // body leaves its pieces to that body too.
        piece->AddComponent<Rigidbody2D>()->bodyType = BodyType::Static;
    }

    auto* copy = piece->AddComponent<DestructibleSprite>();
    copy->sprite = sprite.sprite;
    copy->pixelsPerUnit = sprite.pixelsPerUnit;
    copy->alphaThreshold = sprite.alphaThreshold;
    copy->simplifyTolerance = sprite.simplifyTolerance;
    copy->color = sprite.color;
    copy->sortingOrder = sprite.sortingOrder;
    copy->SetSortingLayer(sprite.SortingLayer());
    if (!sprite.Enabled()) copy->SetEnabled(false);

    // The piece's pixels leave the original's texture for a cropped one, in
    // the runs its shape was taken in. The crop is written once, row by row
    // from its top (the spans' rows taken from the last): only the gaps
    // between runs are cleared, not the bytes copied over them. The rim's
    // single pixels land in those gaps after.
    Image& source = sprite.image.EditPixels();
    const size_t cropWidth = static_cast<size_t>(crop.Width());
    std::vector<uint8_t> rgba;
    rgba.reserve(cropWidth * static_cast<size_t>(crop.Height()) * 4);
    // Image rows are stored from the top while y counts from the bottom: in a height of 10, y 0 is
    // row 9.
    auto sourceAt = [&](int x, int y) {
        return &source.rgba[(static_cast<size_t>(source.height - 1 - y) * static_cast<size_t>(source.width) +
                             static_cast<size_t>(x)) *
                            4];
    };
    auto cropAt = [&](int x, int y) {
        return (static_cast<size_t>(crop.y1 - 1 - y) * cropWidth + static_cast<size_t>(x - crop.x0)) * 4;
    };
    // The minimum keeps the unsigned subtraction from wrapping if the rim count exceeds the list.
    const size_t spans = taken.size() - std::min(rimPixels, taken.size());
    // Goes through the rows from last to first, but through the runs within a row in their given
    // order, so the offsets in the crop grow steadily.
    for (size_t end = spans; end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && taken[begin - 1].y0 == taken[end - 1].y0) --begin;
        for (size_t i = begin; i < end; ++i) {
            const PixelBox& run = taken[i];
            const size_t at = cropAt(run.x0, run.y0);
            // Growing the buffer fills the gap before this run with zeros, which are transparent
            // pixels.
            if (rgba.size() < at) rgba.resize(at);
            uint8_t* from = sourceAt(run.x0, run.y0);
            const size_t bytes = static_cast<size_t>(run.Width()) * 4;
            // Runs never overlap, but a copy that did must still land in place.
            const size_t overlap = std::min(bytes, rgba.size() - at);
            std::memcpy(rgba.data() + at, from, overlap);
            rgba.insert(rgba.end(), from + overlap, from + bytes);
            // Clears the pixels in the original, which would otherwise still show the piece.
            std::memset(from, 0, bytes);
        }
        end = begin;
    }
    // Pads whatever follows the last run, so the rim pixels below can be written at any offset in
    // the crop.
    rgba.resize(cropWidth * static_cast<size_t>(crop.Height()) * 4);
    for (size_t i = spans; i < taken.size(); ++i) {
        uint8_t* from = sourceAt(taken[i].x0, taken[i].y0);
        std::memcpy(rgba.data() + cropAt(taken[i].x0, taken[i].y0), from, 4);
        std::memset(from, 0, 4);
    }
    Image pixels{crop.Width(), crop.Height(), std::move(rgba)};
    // The dirty box counts rows from the top: with a height of 100 and crop.y1 at 30, it starts at
    // row 70.
    sprite.image.MarkDirty({crop.x0, source.height - crop.y1, crop.Width(), crop.Height()});
    // The piece has the original's local pose, so its origin shifts by the crop's corner to keep
    // the pixels in place: 50 pixels at a resolution of 100 is 0.5 units.
    const Vec2 cropOrigin =
        sprite.origin + Vec2{static_cast<float>(crop.x0), static_cast<float>(crop.y0)} / sprite.resolution;
    copy->Adopt(std::move(pieceShape), std::move(pixels), sprite.resolution, cropOrigin);
    copy->pinned = sprite.pinned;

    std::vector<DestructibleCollider*> colliders = sprite.Colliders();
    if (!colliders.empty()) {
        // Only the first collider serves as the model, so a piece gets one even if the sprite had
        // several.
        const DestructibleCollider& original = *colliders.front();
        auto* collider = piece->AddComponent<DestructibleCollider>();
        collider->isTrigger = original.isTrigger;
        collider->density = original.density;
        collider->friction = original.friction;
        collider->bounciness = original.bounciness;
        // The offset is in the space of the collider's own object, so one from a child would not
        // fit the piece.
        if (&original.gameObject() == &from) collider->offset = original.offset;
        if (!original.Enabled()) collider->SetEnabled(false);
    }
    // Lets the piece break apart again under the same limit.
    piece->AddComponent<DestructibleSplitter>()->minPixels = minPixels;
    return copy;
}

}  // namespace engine
