/*
 * Binds the string names that templates use to the kit's component types and their fields. The
 * splitter reads the same table when it copies an object's other components to a cut piece, so a
 * field left out here is not carried over by that copy. Renaming a string breaks the data that
 * uses it, while a C++ member can be renamed freely.
 */
#include "engine/destructible/destructible_registry.h"

#include "engine/core/component_registry.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_splitter.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture.h"
#include "engine/destructible/fixture_group.h"
#include "engine/destructible/fixture_joint.h"
#include "engine/destructible/repeat_stamp.h"

namespace engine {

void RegisterDestructibleComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<StampShape>({{"Circle", StampShape::Circle}, {"Image", StampShape::Image}});

    // The sorting layer goes through its getter and setter; the other entries bind data members
    // directly. MakePiece copies these settings by hand, so a new one must be added there too.
    registry.Register<DestructibleSprite>("DestructibleSprite")
        .Field("sprite", &DestructibleSprite::sprite)
        .Field("pixelsPerUnit", &DestructibleSprite::pixelsPerUnit)
        .Field("alphaThreshold", &DestructibleSprite::alphaThreshold)
        .Field("simplifyTolerance", &DestructibleSprite::simplifyTolerance)
        .Field("color", &DestructibleSprite::color)
        .Field("sortingOrder", &DestructibleSprite::sortingOrder)
        .Property("sortingLayer", &DestructibleSprite::SortingLayer, &DestructibleSprite::SetSortingLayer);
    registry.Register<DestructibleCollider>("DestructibleCollider")
        .Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Field("density", &Collider2D::density)
        .Field("friction", &Collider2D::friction)
        .Field("bounciness", &Collider2D::bounciness);
    registry.Register<DestructibleSplitter>("DestructibleSplitter")
        .Field("minPixels", &DestructibleSplitter::minPixels);
    registry.Register<Fixture>("Fixture").Field("offset", &Fixture::offset);
    registry.Register<FixtureGroup>("FixtureGroup");
    registry.Register<FixtureJoint>("FixtureJoint")
        .Field("fixture", &FixtureJoint::fixture)
        .Field("enableCollision", &Joint2D::enableCollision);
    // The splitter's list of types handled by hand does not name this one, so a piece gets its
    // copy through these fields.
    registry.Register<RepeatStamp>("RepeatStamp")
        .Field("shape", &RepeatStamp::shape)
        .Field("radius", &RepeatStamp::radius)
        .Field("image", &RepeatStamp::image)
        .Field("size", &RepeatStamp::size)
        .Field("angle", &RepeatStamp::angle)
        .Field("layers", &RepeatStamp::layers);
}

}  // namespace engine
