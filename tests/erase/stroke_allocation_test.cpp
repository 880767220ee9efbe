// Once the mask pool and the stroke's lists have grown, a stroke allocates
// nothing: every mask it lays comes from the pool.
#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "tests/erase/erase_world.h"
#include "tests/support/allocation_counter.h"

namespace erase_test {
namespace {

TEST(StrokeAllocation, ALongStrokeOverAWarmedPoolAllocatesNothing) {
    QuietLog quiet;
    EraseWorld scene;
    scene.CoverPlayArea();
    scene.Cell(9, 7)->status = 1;  // releases are undone, so the masks return to the pool
    // A zigzag over most of the play area, two units a frame.
    std::vector<Vec2> path;
    for (int i = 0; i < 12; ++i)
        path.push_back({i % 2 == 0 ? -4.f : 4.f, 5.f - 0.8f * static_cast<float>(i)});
    scene.Stroke(path);
    const size_t pooled = scene.tool->waitMask.size();
    ASSERT_GT(pooled, 1000u);

    scene.Down(path.front());
    scene.Frame();
    rubout_test::allocations = 0;
    rubout_test::counting = true;
    for (size_t i = 1; i < path.size(); ++i) {
        scene.Move(path[i]);
        scene.Frame();
    }
    rubout_test::counting = false;
    EXPECT_EQ(scene.tool->usingMask.size(), pooled) << "the same stroke lays the same masks";
    EXPECT_EQ(rubout_test::allocations.load(), 0);
}

}  // namespace
}  // namespace erase_test
