#pragma once
// A world with physics and the kit's pieces the tests build in it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_splitter.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture.h"
#include "engine/destructible/repeat_stamp.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine::test {

// An absolute path to a file in tests/engine/destructible/data.
std::string Data(const std::string& file);

class DestructibleTest : public ::testing::Test {
  protected:
    DestructibleTest();

    // A solid slab of width x height pixels centred on its object, with a
    // Rigidbody2D of the given type, a DestructibleCollider and (unless
    // told otherwise) a DestructibleSplitter.
    DestructibleSprite* Slab(const std::string& name, Vec2 position, int width, int height,
                             BodyType body = BodyType::Static, float resolution = 100, bool splitter = true);
    // A fixture on a child of the sprite's object, pinned at a world point.
    Fixture* Pin(DestructibleSprite& sprite, Vec2 world);
    Rigidbody2D* Ball(const std::string& name, Vec2 position, float radius);
    RepeatStamp* Stamp(float radius);

    // Whole frames until `steps` more physics steps have run.
    void Steps(int steps);
    void Seconds(double seconds) { Steps(static_cast<int>(std::lround(seconds / 0.02))); }
    // The sprites in the scene with this name (a cut piece keeps its name).
    std::vector<DestructibleSprite*> Pieces(const std::string& name) const;

    World world;
    PhysicsWorld& physics;
};

}  // namespace engine::test
