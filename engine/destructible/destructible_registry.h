#pragma once
// The destructible-sprite kit's components by the names templates use.
namespace engine {

class ComponentRegistry;

// DestructibleSprite, DestructibleCollider, DestructibleSplitter, Fixture,
// FixtureGroup, FixtureJoint, RepeatStamp and the StampShape names
// "Circle" and "Image".
void RegisterDestructibleComponents(ComponentRegistry& registry);

}  // namespace engine
