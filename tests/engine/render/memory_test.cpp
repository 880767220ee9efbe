// A headless run draws for as long as its script lasts (screenshots, long
// scripted plays); the memory it holds must not grow with the frames drawn.
// It reads the process's resident size, so it is a binary of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed blocks aside for a while (its quarantine), which
// would read as growth; it is handed back before each reading.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace engine::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Even purged, the sanitizer's own records of the blocks it saw still grow
// for a while (about 12 % here); the driver's queue grew by two thirds.
constexpr double kAllowedGrowth = 1.25;
#else
constexpr double kAllowedGrowth = 1.1;
#endif

// Resident memory of this process, in megabytes.
double ResidentMb() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(HeadlessMemory, StaysFlatWhileFramesAreDrawn) {
    World world;
    // Half the reference screen, as the screenshot checks draw it.
    auto& renderer =
        world.AddSubsystem<Renderer>(RenderOptions{.headless = true, .width = 540, .height = 960});
    if (!renderer.Initialise()) GTEST_SKIP() << "no offscreen GL context: " << renderer.LastError();
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag(Camera::kMainTag);
    cam->AddComponent<Camera>();
    for (auto [file, interaction, order] :
         {std::tuple{"quadrants.svg", MaskInteraction::VisibleInsideMask, 0},
          std::tuple{"square.svg", MaskInteraction::VisibleOutsideMask, 1}}) {
        GameObject* o = world.CreateObject(file);
        o->transform().SetLocalScale({20, 20, 1});
        auto* sprite = o->AddComponent<SpriteRenderer>();
        sprite->SetSprite(Data(file));
        sprite->maskInteraction = interaction;
        sprite->sortingOrder = order;
    }
    GameObject* stroke = world.CreateObject("Stroke");
    for (int i = 0; i < 500; ++i) {
        GameObject* o = world.CreateObject("Mask", stroke);
        o->transform().SetLocalPosition(
            {-5 + 0.02f * static_cast<float>(i), 8 - 0.03f * static_cast<float>(i), 0});
        o->AddComponent<SpriteMask>()->SetSprite(Data("disc.svg"));
    }
    // Every frame changes what is drawn: the view creeps, so the stencil and
    // the whole picture are drawn again.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            cam->transform().SetPosition({0.001f * static_cast<float>(i % 100), 0, -10});
            world.Frame();
        }
    };
    frames(100);
    const double settled = ResidentMb();
    frames(300);
    const double later = ResidentMb();
    EXPECT_LE(later, settled * kAllowedGrowth)
        << "resident memory grew from " << settled << " MB after 100 frames to " << later << " MB after 400";
}

}  // namespace
}  // namespace engine::test
