// The finger the tools lend the game: recorded strokes become pointer input
// frame by frame, and story answers wait for their button.
#include "app/stroke_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace rubout::app {
namespace {

using engine::Vec2;

// Every frame's pointer as the game sees it.
struct Finger : engine::Component {
    struct Seen {
        uint64_t frame;
        bool down, up, held;
        Vec2 at;
    };
    // Adds one entry per frame. The tests read frame n as seen[n - 1], which holds because the
    // finger is there from frame 1 and misses none.
    void Update() override {
        const auto& in = *world().GetSubsystem<engine::Input>();
        seen.push_back({world().clock().FrameCount(), in.PointerDown(), in.PointerUp(), in.PointerHeld(),
                        in.PointerPosition()});
    }
    std::vector<Seen> seen;

    // Takes a pointer to one of Seen's bool members, so one loop serves down, up and held.
    std::vector<uint64_t> FramesWhere(bool Seen::*flag) const {
        std::vector<uint64_t> frames;
        for (const Seen& s : seen)
            if (s.*flag) frames.push_back(s.frame);
        return frames;
    }
};

class StrokePlayerTest : public testing::Test {
  protected:
    // The members are initialised in the order they are declared: the world first, because finger
    // and player need it, and the player last, after the flag and lists its callback uses. The
    // callback returns false while no button shows, which makes the player ask again, and true
    // once the answer is tapped.
    StrokePlayerTest()
        : finger(*world.CreateObject("Finger")->AddComponent<Finger>()), player(world, [this](int answer) {
              asked.push_back(answer);
              if (!buttonsShow) return false;
              tapped.push_back(answer);
              return true;
          }) {
        // Has to be in place before the first frame, since Finger dereferences the subsystem
        // without a check.
        world.AddSubsystem<engine::Input>();
    }

    // As the tools run it: the frame, then the player readies the next one.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame();
            player.Tick();
        }
    }

    engine::World world;
    Finger& finger;
    bool buttonsShow = false;
    std::vector<int> asked, tapped;
    StrokePlayer player;
};

TEST_F(StrokePlayerTest, AStrokeGoesDownMovesOverItsTimeAndLiftsAtItsEnd) {
    player.Play({FingerStep{.points = {{100, 200}, {700, 200}}, .seconds = 0.5}});
    Frames(45);
    ASSERT_TRUE(player.Done());

    // Frame 1 runs before the first Tick, so Play itself must ready the press.
    EXPECT_EQ(finger.FramesWhere(&Finger::Seen::down), std::vector<uint64_t>{1});
    const std::vector<uint64_t> ups = finger.FramesWhere(&Finger::Seen::up);
    ASSERT_EQ(ups.size(), 1u);
    // Half a second at 60 frames a second, give or take the frame the down takes.
    EXPECT_NEAR(static_cast<double>(ups[0]), 31.0, 1.0);
    EXPECT_EQ(finger.seen[0].at.x, 100);
    EXPECT_EQ(finger.seen[ups[0] - 1].at.x, 700) << "the finger lifts at the last point";

    // In between the finger only moves forward, in steps no wider than a frame's share.
    float lastX = 100;
    for (uint64_t f = 2; f < ups[0]; ++f) {
        const auto& s = finger.seen[f - 1];
        EXPECT_TRUE(s.held) << "frame " << f;
        EXPECT_GE(s.at.x, lastX) << "frame " << f;
        // The stroke covers 600 units in 30 frames, which is 20 a frame; the extra 1 is slack for
        // rounding.
        EXPECT_LE(s.at.x - lastX, 600.0f / 30 + 1) << "frame " << f;
        lastX = s.at.x;
    }
    EXPECT_FALSE(finger.seen.back().held);
}

TEST_F(StrokePlayerTest, StrokesFollowOneAnotherAfterAShortPause) {
    player.Play({FingerStep{.points = {{10, 10}, {20, 10}}, .seconds = 0.2},
                 FingerStep{.points = {}, .seconds = 0.2},  // nothing to play: skipped
                 FingerStep{.points = {{500, 900}}, .seconds = 0.1}});
    Frames(60);
    ASSERT_TRUE(player.Done());
    EXPECT_EQ(player.Skipped(), 1u);

    const std::vector<uint64_t> downs = finger.FramesWhere(&Finger::Seen::down);
    const std::vector<uint64_t> ups = finger.FramesWhere(&Finger::Seen::up);
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    // 0.3 s at 60 frames a second is 18 frames. The empty step sits in this gap, so it may add
    // neither its own 0.2 s nor a second pause.
    EXPECT_EQ(downs[1] - ups[0], 18u) << "0.3 s between lifting and the next press";
    EXPECT_EQ(finger.seen[downs[1] - 1].at.x, 500);
    EXPECT_EQ(finger.seen[ups[1] - 1].at.y, 900) << "a one-point stroke lifts where it pressed";
}

TEST_F(StrokePlayerTest, AnAnswerWaitsForItsButtonAndTheStrokesAfterItWaitForTheAnswer) {
    // The first step has an answer and no points, yet it is not skipped like an empty one: it
    // holds back the stroke behind it.
    player.Play({FingerStep{.answer = 2}, FingerStep{.points = {{1, 1}}, .seconds = 0.1}});
    Frames(30);
    EXPECT_FALSE(player.Done());
    EXPECT_TRUE(tapped.empty());
    // Thirty frames have run, so 25 leaves room for a few frames before the first question.
    EXPECT_GE(asked.size(), 25u) << "asked again every frame until the button shows";
    EXPECT_TRUE(finger.FramesWhere(&Finger::Seen::down).empty());

    buttonsShow = true;
    Frames(40);
    EXPECT_EQ(tapped, std::vector<int>{2}) << "tapped once";
    EXPECT_EQ(finger.FramesWhere(&Finger::Seen::down).size(), 1u);
    EXPECT_TRUE(player.Done());
    // The first 30 frames, half a second, went by with no button, so the finish must lie after
    // that.
    EXPECT_GT(player.FinishedAt(), 0.5);
}

TEST(PointAlong, MeasuresAlongTheLineNotByPointCount) {
    const std::vector<Vec2> line{{0, 0}, {100, 0}, {100, 300}};  // 400 long, the second leg 3x the first
    struct Case {
        double fraction;
        Vec2 expected;
    };
    for (Case c : {Case{0, {0, 0}}, Case{0.125, {50, 0}}, Case{0.25, {100, 0}}, Case{0.5, {100, 100}},
                   Case{1, {100, 300}}, Case{-1, {0, 0}}, Case{7, {100, 300}}}) {
        // Fractions are of the whole length of 400: 0.125 is 50 units along the first leg, and 0.5
        // is 200 units, the first leg of 100 plus 100 up the second. Fractions below 0 or above 1
        // stop at the ends.
        Vec2 at = PointAlong(line, c.fraction);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3) << c.fraction;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3) << c.fraction;
    }
    // Dividing by the total length would be 0 / 0 here, and a NaN would fail this comparison.
    EXPECT_EQ(PointAlong({{5, 5}, {5, 5}}, 0.5).x, 5) << "a line of no length stays put";
}

}  // namespace
}  // namespace rubout::app
