/*
 * Feeds pointer events into an Input subsystem inside a small World, runs frames, and compares
 * what a component could read during its Update. Each snapshot is compared whole, so a stray edge
 * flag fails a test just as a wrong position does. The later tests need no world: they call a bare
 * Input to check screen scaling and the refusal of unusable sizes.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// What a component saw of the pointer in one Update.
struct Seen {
    bool down, up, held;
    Vec2 position;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the flags and
// position instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{down=" << s.down << " up=" << s.up << " held=" << s.held << " at " << s.position.x << ","
        << s.position.y << "}";
}

struct Probe : Component {
    void Update() override {
        Input& in = *world().GetSubsystem<Input>();
        seen.push_back({in.PointerDown(), in.PointerUp(), in.PointerHeld(), in.PointerPosition()});
        // The hook is emptied before it is called, so it runs in one Update only. The snapshot
        // above is already stored, so it shows the state before the hook acted.
        if (duringUpdate) std::exchange(duringUpdate, nullptr)(in);
    }
    std::vector<Seen> seen;
    std::function<void(Input&)> duringUpdate;
};

class InputTest : public testing::Test {
  protected:
    InputTest()
        : input(world.AddSubsystem<Input>()), probe(world.CreateObject("probe")->AddComponent<Probe>()) {}

    // Runs one frame after injecting the events and returns what the probe saw in it.
    Seen FrameWith(std::vector<PointerEvent> events) {
        for (const auto& e : events) input.Inject(e);
        world.Frame();
        return probe->seen.back();
    }

    // Must stay declared before the two members below, which are initialised from it.
    World world;
    Input& input;
    Probe* probe;
};

constexpr PointerEvent Down(float x, float y) { return {PointerKind::Down, {x, y}}; }
constexpr PointerEvent Move(float x, float y) { return {PointerKind::Move, {x, y}}; }
constexpr PointerEvent Up(float x, float y) { return {PointerKind::Up, {x, y}}; }

TEST_F(InputTest, EdgesLastOneFrameAndHeldLastsUntilRelease) {
    EXPECT_EQ(FrameWith({Down(10, 20)}), (Seen{true, false, true, {10, 20}}));
    EXPECT_EQ(FrameWith({}), (Seen{false, false, true, {10, 20}}));
    EXPECT_EQ(FrameWith({Move(30, 40)}), (Seen{false, false, true, {30, 40}}));
    // On release, held is already false in the frame that reports the up edge, and the position is
    // that of the release.
    EXPECT_EQ(FrameWith({Up(35, 45)}), (Seen{false, true, false, {35, 45}}));
    EXPECT_EQ(FrameWith({}), (Seen{false, false, false, {35, 45}}));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    EXPECT_EQ(FrameWith({Down(1, 2), Move(3, 4), Up(5, 6)}), (Seen{true, true, false, {5, 6}}));
    EXPECT_EQ(FrameWith({}), (Seen{false, false, false, {5, 6}}));

    // Released and pressed again before the next frame: still held at its end.
    FrameWith({Down(0, 0)});
    // The first press came a frame earlier, so both edges here come from the two new events.
    EXPECT_EQ(FrameWith({Up(0, 0), Down(7, 8)}), (Seen{true, true, true, {7, 8}}));
}

TEST_F(InputTest, RepeatedPressOrStrayReleaseRaisesNoEdge) {
    // A release without a press raises no edge, yet it still moves the pointer.
    EXPECT_EQ(FrameWith({Up(4, 4)}), (Seen{false, false, false, {4, 4}}));
    FrameWith({Down(0, 0)});
    EXPECT_EQ(FrameWith({Down(9, 9)}), (Seen{false, false, true, {9, 9}}));
}

TEST_F(InputTest, EventsInjectedDuringAFrameWaitForTheNext) {
    probe->duringUpdate = [](Input& in) { in.Inject(Down(50, 60)); };
    world.Frame();
    EXPECT_FALSE(input.PointerDown()) << "an event must not change the frame already running";
    EXPECT_FALSE(input.PointerHeld());
    world.Frame();
    EXPECT_EQ(probe->seen.back(), (Seen{true, false, true, {50, 60}}));
}

TEST(InputScreen, ReferencePixelsScaleToTheScreenOnEachAxis) {
    struct Case {
        Vec2 screen, reference, expected;
    };
    // Expected is reference * screen / (1080, 1920) on each axis: on a 540x960 screen, 540 * 540 /
    // 1080 = 270 and 900 * 960 / 1920 = 450.
    const Case cases[] = {
        {{1080, 1920}, {540, 900}, {540, 900}},
        {{540, 960}, {540, 900}, {270, 450}},
        {{1440, 2560}, {1080, 1920}, {1440, 2560}},
        {{1080, 2400}, {100, 960}, {100, 1200}},  // a taller phone stretches only y
        {{720, 1280}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Input input;
        input.SetScreenSize(c.screen);
        Vec2 got = input.ReferenceToScreen(c.reference);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << "screen " << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << "screen " << c.screen.x << "x" << c.screen.y;
    }
}

TEST(InputScreen, DefaultsToTheReferenceScreenAndRefusesEmptySizes) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    Input input;
    EXPECT_EQ(input.ScreenSize(), (Vec2{1080, 1920}));
    // One bad axis, zero or negative, rejects the whole size: the valid 720 below is not adopted
    // either. Each refusal logs one warning, which the capture counts while stderr is muted.
    input.SetScreenSize({0, 1920});
    input.SetScreenSize({720, -1});
    log::SetStderrEnabled(true);
    EXPECT_EQ(input.ScreenSize(), (Vec2{1080, 1920}));
    EXPECT_EQ(capture.Count(log::Level::Warning), 2u);
}

}  // namespace
}  // namespace engine
