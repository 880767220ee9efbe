/*
 * Checks how the level components fit objects, backgrounds and colliders to a screen, by running
 * them in a small world and reading back the scale or size they set. Most tests build a Screen,
 * which writes its content folder, then starts a headless renderer on it and adds the main camera.
 * ObjScaler acts when it is activated, so its fields are filled inside an activation batch, while
 * BGScaler and ColliderFixing act in the first world frame and take their fields at any time
 * before it. The last test is about removing colliders and needs no screen.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "level/bg_scaler.h"
#include "level/change_things.h"
#include "level/collider_fixing.h"
#include "level/obj_scaler.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A world drawn (without a window) on a screen of the given size, with a
// main camera and a content folder holding a 1000 x 2000 px background.
struct Screen {
    std::filesystem::path content;
    engine::World world;
    engine::Camera* camera;

    Screen(int w, int h, float orthographicSize = 9.6f) {
        // The process id keeps test processes running side by side apart. Within one process the
        // size alone tells folders apart, so two Screens of equal size must not be alive together:
        // the first destroyed would delete the other's files.
        content = std::filesystem::temp_directory_path() / ("rubout-fit-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(w) + "x" + std::to_string(h));
        std::filesystem::create_directories(content);
        // The streams are temporaries, closed at the end of their statements, so both files are
        // complete on disk before the renderer is given the folder.
        std::ofstream(content / "render.json") << R"({"sortingLayers": ["Default"]})";
        std::ofstream(content / "bg.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="2000">)"
            << R"(<rect width="1000" height="2000" fill="#3a7"/></svg>)";
        world.AddSubsystem<engine::Renderer>(
            engine::RenderOptions{.headless = true, .width = w, .height = h, .contentRoot = content});
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag(engine::Camera::kMainTag);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = orthographicSize;
    }
    // The body runs before the members are destroyed, so the folder goes while the world still
    // exists.
    ~Screen() { std::filesystem::remove_all(content); }
};

// factor is the smaller of the screen's and the 1080 x 1920 aspect ratio divided by the larger, so
// it never exceeds 1. For 1440 x 1920 that is 0.5625 / 0.75 = 0.75; for the taller 1080 x 2340 it
// is 1920 / 2340, about 0.82.
struct ObjCase {
    int w, h;
    float factor;
};

TEST(ScreenFitting, ObjScalerShrinksByTheRatioOfAspectRatios) {
    for (ObjCase c :
         {ObjCase{1080, 1920, 1.0f}, ObjCase{1440, 1920, 0.75f}, ObjCase{1080, 2340, 1920.0f / 2340},
          ObjCase{540, 960, 1.0f}, ObjCase{1920, 1080, (1080.0f / 1920) / (1920.0f / 1080)}}) {
        Screen screen(c.w, c.h);
        engine::GameObject* obj = screen.world.CreateObject("Board");
        ObjScaler* scaler;
        {
            // Fields are set before Awake, as a template sets them.
            engine::World::ActivationBatch batch(screen.world);
            scaler = obj->AddComponent<ObjScaler>();
            scaler->currentScale = {2, 2, 1};
        }
        // The static pointer must follow the instance made in this pass of the loop.
        EXPECT_EQ(ObjScaler::scaler, scaler);
        Vec3 s = obj->transform().LocalScale();
        EXPECT_NEAR(s.x, 2 * c.factor, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(s.y, 2 * c.factor, 1e-4) << c.w << "x" << c.h;
        // Depth shrinks as well: currentScale has z = 1, so the factor itself is left. BGScaler,
        // by contrast, keeps z.
        EXPECT_NEAR(s.z, c.factor, 1e-4) << c.w << "x" << c.h;
        EXPECT_EQ(scaler->curWid, static_cast<float>(c.w));
    }
}

// The view is twice the orthographic size high and that times the aspect ratio wide. With size 5
// on 1080 x 1920 it is 5.625 x 10 units, and over a 10 x 20 sprite this gives 0.5625 and 0.5. The
// axes are scaled independently, so the picture may be stretched.
TEST(ScreenFitting, BGScalerCoversTheCameraView) {
    struct Case {
        int w, h;
        float ortho;
        Vec2 scale;
    };
    // A 10 x 20 unit background.
    for (Case c : {Case{1080, 1920, 5, {9.0f / 16, 0.5f}}, Case{1080, 1920, 9.6f, {1.08f, 0.96f}},
                   Case{1440, 1920, 5, {0.75f, 0.5f}}}) {
        Screen screen(c.w, c.h, c.ortho);
        engine::GameObject* bg = screen.world.CreateObject("Background");
        bg->transform().SetLocalScale({1, 1, 3});
        auto* sprite = bg->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite("bg.svg");
        auto* scaler = bg->AddComponent<BGScaler>();
        scaler->sp = sprite;
        scaler->tr = bg;
        screen.world.Frame();  // Start
        Vec3 s = bg->transform().LocalScale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-4) << c.w << "x" << c.h << " size " << c.ortho;
        EXPECT_NEAR(s.y, c.scale.y, 1e-4) << c.w << "x" << c.h << " size " << c.ortho;
        EXPECT_EQ(s.z, 3) << "the depth scale is kept";
    }
}

TEST(ScreenFitting, BGScalerWithoutASpriteLeavesTheScale) {
    Screen screen(1080, 1920);
    engine::GameObject* bg = screen.world.CreateObject("Background");
    auto* sprite = bg->AddComponent<engine::SpriteRenderer>();
    // sp points to a renderer that was given no sprite, so there is no picture size to scale from
    // and the scale must stay at one.
    bg->AddComponent<BGScaler>()->sp = sprite;
    screen.world.Frame();
    EXPECT_EQ(bg->transform().LocalScale(), Vec3::One());
}

TEST(ScreenFitting, ColliderFixingMatchesTheSpriteWithAMargin) {
    Screen screen(1080, 1920);
    screen.world.AddSubsystem<engine::PhysicsWorld>();
    engine::GameObject* crate = screen.world.CreateObject("Crate");
    crate->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* sprite = crate->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("bg.svg");
    auto* box = crate->AddComponent<engine::BoxCollider2D>();
    auto* fixing = crate->AddComponent<ColliderFixing>();
    fixing->box = box;
    fixing->parent = sprite;
    screen.world.Frame();
    // The sprite measures 10 x 20 units and the margin is one percent, giving 10.1 x 20.2. The
    // crate's own scale of 0.5 does not enter, because a collider's size is in local units.
    EXPECT_NEAR(box->size.x, 10.1f, 1e-4);
    EXPECT_NEAR(box->size.y, 20.2f, 1e-4);
}

// The child is inactive to show that the search reaches switched-off objects, and the root's own
// polygon collider must go as well. The box collider shows that other collider types are left
// alone.
TEST(ScreenFitting, ChangeThingsStripsPolygonCollidersBelowIt) {
    engine::World world;
    world.AddSubsystem<engine::PhysicsWorld>();
    engine::GameObject* root = world.CreateObject("Piece");
    engine::GameObject* child = world.CreateObject("Part", root);
    child->SetActive(false);
    root->AddComponent<engine::PolygonCollider2D>();
    child->AddComponent<engine::PolygonCollider2D>();
    root->AddComponent<engine::BoxCollider2D>();
    root->AddComponent<ChangeThings>()->ChangeV3();
    world.Frame();
    // Passing true counts inactive objects too; otherwise a collider left on the inactive child
    // would go unnoticed.
    EXPECT_EQ(root->GetComponentsInChildren<engine::PolygonCollider2D>(true).size(), 0u);
    EXPECT_NE(root->GetComponent<engine::BoxCollider2D>(), nullptr);
}

}  // namespace
