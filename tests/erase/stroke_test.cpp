// The erase tool on drawn maps: where masks go along a stroke, the pool they
// come from, the eraser and the check cells it passes over, and what the
// release hands to the level controller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "tests/erase/erase_world.h"
#include "tests/support/temp_dir.h"

namespace erase_test {
namespace {

// Projects p onto the line through a and b and clamps the parameter t to 0..1, so a point past
// either end is measured to that end. With a equal to b the division is 0/0; fmin drops the NaN in
// favour of 1, and the result is the plain distance to that point.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    float t = Vec2::Dot(p - a, ab) / ab.SqrLength();
    t = std::fmax(0.f, std::fmin(1.f, t));
    return Vec2::Distance(p, a + ab * t);
}

// Masks follow the straight line from `from` to `to` at the drawn maps'
// spacing, and the last lies within one spacing of the finger.
void ExpectMasksAlong(const std::vector<Vec2>& masks, Vec2 from, Vec2 to) {
    // An ASSERT in a void helper returns from the helper alone, so the calling test runs on after
    // a failure here. It guards masks.back() at the end.
    ASSERT_FALSE(masks.empty());
    const float length = Vec2::Distance(from, to);
    // A line of length 1 holds 20 spacings, so at least 19 masks are demanded. The 1e-3 keeps a
    // whole number of spacings from rounding down to one fewer. The points must lie at least one
    // spacing apart: for a shorter line floor gives 0 and the unsigned subtraction wraps to a huge
    // count.
    EXPECT_GE(masks.size(), static_cast<size_t>(std::floor(length / 0.05f + 1e-3f)) - 1);
    // Starting from `from` demands that the first mask lie one spacing along the line, not on the
    // starting point.
    Vec2 previous = from;
    for (size_t i = 0; i < masks.size(); ++i) {
        EXPECT_LT(DistanceToSegment(masks[i], from, to), 1e-3f) << "mask " << i << " off the line";
        const float step = Vec2::Distance(previous, masks[i]);
        if (i + 1 < masks.size()) {
            EXPECT_NEAR(step, 0.05f, 1e-3f) << "gap before mask " << i;
        } else {
            // The last step has just an upper bound, while the steps before it must match the
            // spacing exactly.
            EXPECT_LE(step, 0.05f + 1e-3f);
        }
        previous = masks[i];
    }
    EXPECT_LE(Vec2::Distance(masks.back(), to), 0.05f + 1e-3f) << "the last mask trails the finger";
}

// Fixture shared by the stroke tests. GoogleTest builds a new one for each test, so pool, marks
// and map start afresh. Passing false as the second argument of scene.Stroke leaves the finger
// down; without it the stroke ends in a release, which is judged.
class Stroke : public ::testing::Test {
  protected:
    Stroke() {
        scene.CoverPlayArea();
        // The bottom-right cell must be erased, and no stroke here goes
        // there: releases are undone and play goes on.
        scene.Cell(9, 7)->status = 1;
    }
    // Declared before scene, so it is constructed first and destroyed last, and spans the scene's
    // whole life.
    QuietLog quiet;
    EraseWorld scene;
};

struct LineCase {
    const char* name;
    Vec2 from, to;
};

// Adds a LineCase parameter to the same fixture, so the parameterised lines run on the covered
// play area too.
class StrokeLine : public Stroke, public ::testing::WithParamInterface<LineCase> {};

// The whole line is covered by a single move, so the masks between its ends have to be filled in
// by the tool. The finger stays down, which is why scratch::moving must still be true at the end.
TEST_P(StrokeLine, OneFrameMoveLaysMasksEveryFiveHundredthsUpToTheFinger) {
    const LineCase& c = GetParam();
    scene.Stroke({c.from, c.to}, false);
    ExpectMasksAlong(scene.LaidMasks(), c.from, c.to);
    EXPECT_TRUE(scratch::moving);
}

// Lengths are 1, 1, 3 and 5 units, so the helper demands at least 19, 19, 59 and 99 masks.
// Diagonal is a 0.6 by 0.8 step, which has length 1 and shows that spacing is measured along the
// line and not per axis.
INSTANTIATE_TEST_SUITE_P(Lines, StrokeLine,
                         ::testing::Values(LineCase{"Across", {-2, 0}, {-1, 0}},
                                           LineCase{"Diagonal", {1, 1}, {0.4f, 0.2f}},
                                           LineCase{"ThreeUnitsInOneFrame", {-1.5f, -2}, {1.5f, -2}},
                                           LineCase{"Upwards", {3, -4}, {3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The third move is 0.01 long, shorter than a spacing, so the distance to the next mask must carry
// over from the last mask laid and not restart at the frame's end. The path is 3 units long, about
// 60 masks, hence the floor of 50.
TEST_F(Stroke, FramesOfAStrokeJoinWithoutGaps) {
    scene.Stroke({{-3, 0}, {-2.2f, 0}, {-2.2f, 1}, {-2.19f, 1}, {-1, 1}}, false);
    // The stroke bends at frame ends; along it every step is one spacing.
    const std::vector<Vec2> masks = scene.LaidMasks();
    // Also keeps size() - 1 style bounds meaningful: the loop leaves out the last mask, whose step
    // may be shorter.
    ASSERT_GT(masks.size(), 50u);
    Vec2 previous{-3, 0};
    for (size_t i = 0; i + 1 < masks.size(); ++i) {
        EXPECT_NEAR(Vec2::Distance(previous, masks[i]), 0.05f, 1e-3f) << "mask " << i;
        previous = masks[i];
    }
}

// A press sets pressed and shows the eraser at the finger, but scratch::moving and the masks wait
// for actual movement.
TEST_F(Stroke, AFingerHeldStillLaysNothing) {
    scene.Down({0, 0});
    scene.Frame(10);
    EXPECT_TRUE(scene.tool->pressed);
    EXPECT_FALSE(scratch::moving);
    EXPECT_TRUE(scene.LaidMasks().empty());
    EXPECT_TRUE(scene.eraser->ActiveSelf());
    EXPECT_EQ(scene.eraser->transform().Position().xy(), Vec2(0, 0));
}

TEST_F(Stroke, NoMaskNearANoMaskColliderNorAwayFromTheDrawing) {
    // A strip where no mask may go, and a drawing that ends at x = 2.
    scene.NewMap(8);
    // Area takes a centre and a size: the drawing at -2 with width 8 spans x from -6 to 2, and the
    // strip spans -0.2 to 0.2. The erase area reaches x = 5, so it is not what stops the masks
    // here.
    scene.Area("EraseArea", kEraseAreaLayer, {0, 0}, {10, 10});
    scene.Area("Drawing", kDrawingLayer, {-2, 0}, {8, 4});
    engine::BoxCollider2D* strip = scene.Area("NoMask", kNoMaskLayer, {0, 0}, {0.4f, 4});
    scene.Frame();

    scene.Stroke({{-1, 0}, {3.5f, 0}}, false);
    const std::vector<Vec2> masks = scene.LaidMasks();
    bool left = false, right = false;
    for (Vec2 m : masks) {
        // Masks keep 0.15 from the strip. Its right edge is at 0.2, so the first mask beyond it
        // lies past x = 0.35, the bound used for `right` below.
        EXPECT_GT(strip->Distance(m), 0.15f - 1e-3f) << "mask at x = " << m.x << " beside the no-mask strip";
        // The same 0.15 reach lets a mask sit just outside a drawing: the edge at 2 plus 0.15
        // gives 2.15. The stroke runs on to 3.5, and the rest of it must lay nothing.
        EXPECT_LE(m.x, 2.15f + 1e-3f) << "mask at x = " << m.x << " away from the drawing";
        left = left || m.x < 0;
        right = right || m.x > 0.35f;
    }
    EXPECT_TRUE(left && right) << "masks belong on both sides of the strip";
    EXPECT_NEAR(masks.back().x, 2.15f, 0.05f) << "the drawing is erased right up to its edge";
}

// The drawing reaches 5 units from the centre and the erase area 3, so both points visited outside
// are still over the drawing. That makes the erase area the one thing that stops the masks.
TEST_F(Stroke, LeavingTheEraseAreaHidesTheEraserAndReentryJoinsTheLastLaidPoint) {
    scene.NewMap(9);
    scene.Area("EraseArea", kEraseAreaLayer, {0, 0}, {6, 6});
    scene.Area("Drawing", kDrawingLayer, {0, 0}, {10, 10});
    scene.Frame();

    scene.Stroke({{-2, 0}, {-1, 0}}, false);
    const Vec2 lastLaid = scene.LaidMasks().back();
    const size_t before = scene.LaidMasks().size();

    scene.Move({4, 2});  // off the erase area
    scene.Frame();
    EXPECT_FALSE(scene.eraser->ActiveSelf());
    EXPECT_EQ(scene.LaidMasks().size(), before) << "nothing is laid off the erase area";
    // A second point outside shows that the joining line starts at the last laid mask and not at
    // the latest finger position.
    scene.Move({4.5f, -2});
    scene.Frame();
    EXPECT_EQ(scene.LaidMasks().size(), before);

    scene.Move({1, -1});  // back in
    scene.Frame();
    EXPECT_TRUE(scene.eraser->ActiveSelf());
    std::vector<Vec2> masks = scene.LaidMasks();
    // usingMask keeps the order of laying, so dropping the first `before` entries leaves the masks
    // of the re-entry. They must run from about (-1, 0) to (1, -1), some 2.24 units, which asks
    // for at least 43 masks.
    masks.erase(masks.begin(), masks.begin() + static_cast<long>(before));
    ExpectMasksAlong(masks, lastLaid, {1, -1});
}

// The drawing under a mask decides its parent: a drawing with a MaskContain sends it to that
// container, a plain one to maskGroup.
TEST_F(Stroke, MasksOverAContainedDrawingGoUnderItsContainer) {
    scene.NewMap(11);
    scene.Area("EraseArea", kEraseAreaLayer, {0, 0}, {10, 10});
    scene.Area("Plain", kDrawingLayer, {-2, 0}, {2, 2});
    engine::BoxCollider2D* boxed = scene.Area("Boxed", kDrawingLayer, {2, 0}, {2, 2});
    engine::GameObject* container = scene.world.CreateObject("Container", scene.level);
    boxed->gameObject().AddComponent<MaskContain>()->maskContain = container;
    scene.Frame();

    scene.Stroke({{-2.5f, 0}, {2.5f, 0}}, false);
    int underContainer = 0, underGroup = 0;
    for (const auto& m : scene.tool->usingMask) {
        ASSERT_TRUE(m);
        const float x = m->transform().Position().x;
        if (m->Parent() == container) {
            ++underContainer;
            // Boxed starts at x = 1 and Plain ends at x = -1. With the 0.15 reach their masks
            // begin at 0.85 and stop at -0.85, and the gap between gets none.
            EXPECT_GT(x, 0.85f) << "only masks over the contained drawing";
        } else {
            ++underGroup;
            EXPECT_EQ(m->Parent(), scene.maskGroup);
            EXPECT_LT(x, -0.85f);
        }
    }
    EXPECT_GT(underContainer, 10);
    EXPECT_GT(underGroup, 10);
}

TEST_F(Stroke, ResetMasksGoBackToThePoolAndTheNextStrokeReusesThem) {
    scene.Stroke({{-2, 0}, {0, 0}}, false);
    // A copy, because OffMask empties usingMask. The test needs the old order and count
    // afterwards.
    const std::vector<engine::Ref<engine::GameObject>> first = scene.tool->usingMask;
    ASSERT_GT(first.size(), 30u);
    const size_t objects = scene.world.ObjectCount();

    // OffMask moves the masks from usingMask to waitMask, switches them off and puts them back
    // under maskGroup, so a mask that had been in a container does not stay there.
    scene.tool->OffMask(false);
    EXPECT_TRUE(scene.tool->usingMask.empty());
    ASSERT_EQ(scene.tool->waitMask.size(), first.size());
    for (const auto& m : scene.tool->waitMask) {
        EXPECT_FALSE(m->ActiveSelf());
        EXPECT_EQ(m->Parent(), scene.maskGroup);
    }
    scene.Up({0, 0});
    scene.Frame();

    scene.Stroke({{-2, 0}, {0, 0}}, false);
    // The object count is the proof of reuse: a new mask would be a new object in the world, even
    // if the two lists had the right sizes.
    EXPECT_EQ(scene.world.ObjectCount(), objects) << "the same stroke again makes no new mask";
    EXPECT_TRUE(scene.tool->waitMask.empty());
    ASSERT_EQ(scene.tool->usingMask.size(), first.size());
    for (const auto& m : scene.tool->usingMask) EXPECT_TRUE(m->ActiveSelf());
    // The first laid is the first taken again: the pool keeps its order.
    EXPECT_EQ(scene.tool->usingMask.front(), first.front());
}

// scratch::moving is state outside the tool, so it has to be cleared along with pressed. Both must
// fall because play has stopped, since no lift arrives before they are checked.
TEST_F(Stroke, AnOutcomeMidStrokeLeavesNothingOfTheStrokeForTheNextMap) {
    // The level ends while the finger still rubs: the tool stops following
    // it and never sees the lift.
    scene.Stroke({{-2, 0}, {-1, 0}, {0, 0}}, false);
    ASSERT_TRUE(scene.tool->pressed);
    ASSERT_TRUE(scratch::moving);
    scene.ui->playing = false;
    scene.tool->OffMask(false);
    scene.Move({1, 1});
    scene.Frame(3);
    EXPECT_FALSE(scene.tool->pressed);
    EXPECT_FALSE(scratch::moving) << "the hint and chapter-settings buttons would refuse";
    EXPECT_FALSE(scene.eraser->ActiveSelf()) << "the eraser shows before any touch";

    // The next map: its first press starts where the finger lands, not with
    // a line from where the old finger stopped.
    scene.NewMap(8);
    scene.CoverPlayArea();
    scene.Frame();
    scene.ui->playing = true;
    // The late lift comes when play is allowed again. With pressed already cleared it must neither
    // start nor judge a stroke.
    scene.Up({1, 1});
    scene.Frame();
    EXPECT_FALSE(scene.tool->pressed) << "a lift of the old finger starts nothing";
    EXPECT_TRUE(scene.tool->usingMask.empty());
    scene.Stroke({{3, -3}, {3.2f, -3}}, false);
    const std::vector<Vec2> masks = scene.LaidMasks();
    ASSERT_FALSE(masks.empty());
    // The new stroke is 0.2 long and centred on (3.1, -3), so its own masks lie within about 0.1
    // of that point. A line drawn from the old finger position near the centre of the map would
    // fail at once.
    for (Vec2 m : masks) EXPECT_LT(Vec2::Distance(m, {3.1f, -3}), 0.2f) << m.x << "," << m.y;
}

// The tool holds its masks through Refs, which test false once the object is destroyed. OffMask
// and the taking of pooled masks both have to skip such entries.
TEST_F(Stroke, DestroyedMasksAreDroppedAndFreshOnesLaid) {
    // Masks laid into a container of a map that is then unloaded go with it.
    scene.NewMap(12);
    scene.Area("EraseArea", kEraseAreaLayer, {0, 0}, {10, 10});
    engine::BoxCollider2D* drawing = scene.Area("Drawing", kDrawingLayer, {0, 0}, {10, 10});
    engine::GameObject* container = scene.world.CreateObject("Container", scene.level);
    drawing->gameObject().AddComponent<MaskContain>()->maskContain = container;
    scene.Frame();
    scene.Stroke({{-2, 0}, {-1, 0}}, false);
    ASSERT_GT(scene.tool->usingMask.size(), 10u);
    // The masks are children of the container and the container of the level, so destroying the
    // level destroys them while usingMask still lists them.
    scene.world.Destroy(scene.level);
    scene.Frame();
    scene.Up({-1, 0});
    scene.Frame();
    scene.tool->OffMask(false);
    EXPECT_TRUE(scene.tool->waitMask.empty()) << "the lost masks are not pooled";

    // A pooled mask destroyed on its own is dropped too.
    scene.NewMap(13);
    scene.CoverPlayArea();
    scene.Frame();
    scene.Stroke({{-2, 0}, {-1.5f, 0}});  // undone: its masks are pooled
    ASSERT_GT(scene.tool->waitMask.size(), 5u);
    // Both ends of the pool are lost and live masks remain between them. The half-unit stroke
    // pooled about ten; the next stroke needs about twenty, so it uses up the survivors, skips the
    // two dead entries and creates the rest.
    scene.world.Destroy(scene.tool->waitMask.back().Get());
    scene.world.Destroy(scene.tool->waitMask.front().Get());
    scene.Frame();

    scene.Stroke({{-2, 0}, {-1, 0}}, false);
    EXPECT_TRUE(scene.tool->waitMask.empty());
    ExpectMasksAlong(scene.LaidMasks(), {-2, 0}, {-1, 0});
    for (const auto& m : scene.tool->usingMask) {
        ASSERT_TRUE(m) << "a destroyed mask was laid";
        EXPECT_TRUE(m->ActiveSelf());
    }
}

TEST_F(Stroke, ATapInsideOneFrameLaysNothingAndEndsTheStroke) {
    // Removes the demand the fixture sets. With no cell required, a release that is judged wins,
    // so playing turning false shows that the judgement ran even though the tap laid nothing.
    scene.Cell(9, 7)->status = 0;
    scene.Down({0, 0});
    scene.Up({0, 0});
    scene.Frame();
    EXPECT_FALSE(scene.tool->pressed);
    EXPECT_FALSE(scene.eraser->ActiveSelf());
    EXPECT_TRUE(scene.LaidMasks().empty());
    EXPECT_TRUE(scene.MarkedCells().empty());
    // Nothing demanded of the cells: the judged release wins.
    EXPECT_FALSE(scene.ui->playing);
}

// Cells are numbered row by row, eight to a row: row 4, column 1 is 4 * 8 + 1 = 33. Cells 34 and
// 35 never hold the finger at a frame's end, so they are marked just because the line between the
// two positions is followed.
TEST_F(Stroke, OneFastFrameMarksEveryCellItCrosses) {
    // Row 4 from column 1 to column 4 in one move.
    const Vec2 from = EraseWorld::CellCentre(4, 1), to = EraseWorld::CellCentre(4, 4);
    scene.Stroke({from, to}, false);
    EXPECT_EQ(scene.MarkedCells(), (std::vector<int>{33, 34, 35, 36}));
}

// Row 2 starts at 16, so columns 0 to 3 are 16 to 19. The middle point lies in row 0, column 2,
// which would be cell 2; its absence shows that the detour outside is not marked.
TEST_F(Stroke, CellsAcrossAReentryAreMarkedAlongTheJoiningLine) {
    // Off the erase area between two cells of row 2; the masks join the two
    // points in a straight line, and so do the marks.
    scene.NewMap(14);
    scene.Area("Drawing", kDrawingLayer, {0, 0.4f}, {10, 12.4f});
    scene.Area("Left", kEraseAreaLayer, EraseWorld::CellCentre(2, 0), {1.2f, 1.2f});
    scene.Area("Right", kEraseAreaLayer, EraseWorld::CellCentre(2, 3), {1.2f, 1.2f});
    scene.Frame();
    scene.Stroke({EraseWorld::CellCentre(2, 0), EraseWorld::CellCentre(0, 2), EraseWorld::CellCentre(2, 3)},
                 false);
    EXPECT_EQ(scene.MarkedCells(), (std::vector<int>{16, 17, 18, 19}));
}

// Clearing all statuses also drops the fixture's demand on the bottom-right cell, without which
// the second stroke could not win. The first stroke also shows that an undone attempt takes back
// its marks, so they cannot count in the next one.
TEST_F(Stroke, ReleaseHandsADrawnMapToTheJudgement) {
    // Box 0 must be erased: a stroke elsewhere is undone, one over it wins.
    for (BoxCheck* cell : scene.cells) cell->status = 0;
    scene.Cell(0, 0)->status = 1;
    scene.Stroke({EraseWorld::CellCentre(5, 2), EraseWorld::CellCentre(5, 4)});
    EXPECT_TRUE(scene.ui->playing) << "a stroke matching neither pattern is undone";
    EXPECT_TRUE(scene.MarkedCells().empty());
    EXPECT_TRUE(scene.LaidMasks().empty()) << "the undone masks went back to the pool";
    EXPECT_FALSE(scene.tool->waitMask.empty());

    scene.Stroke({EraseWorld::CellCentre(0, 0), EraseWorld::CellCentre(0, 0) + Vec2(0.3f, 0)});
    EXPECT_FALSE(scene.ui->playing) << "won";
    EXPECT_FALSE(scene.tool->pressed);
    EXPECT_FALSE(scratch::moving);
}

// One way of shutting the tool off. The lambdas capture nothing, so they convert to the plain
// function pointer in `close`.
struct GateCase {
    const char* name;
    void (*close)(EraseWorld&);
};

class StrokeGate : public Stroke, public ::testing::WithParamInterface<GateCase> {};

// The fixture starts with play allowed and `close` changes one condition before the press, so each
// case proves that its condition is enough by itself to block the pointer.
TEST_P(StrokeGate, ThePointerIsIgnoredWhilePlayIsNotAllowed) {
    GetParam().close(scene);
    scene.Stroke({{-1, 0}, {1, 0}}, false);
    EXPECT_FALSE(scene.tool->pressed);
    EXPECT_TRUE(scene.LaidMasks().empty());
    EXPECT_FALSE(scene.eraser->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Gates, StrokeGate,
    ::testing::Values(GateCase{"NoNetwork", [](EraseWorld& s) { s.pref->noNet = true; }},
                      GateCase{"NotPlaying", [](EraseWorld& s) { s.ui->playing = false; }},
                      GateCase{"Pausing", [](EraseWorld& s) { s.ui->pausing = true; }},
                      GateCase{"PhysicalMapActivated",
                               [](EraseWorld& s) { s.controller->activePhysicMap = true; }},
                      GateCase{"MenuMode", [](EraseWorld& s) { s.pref->CurrentMode = GameMode::None; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Losing the network differs from play ending: it freezes the tool with pressed still set, where a
// stop of play clears it. The stale press is then closed by the next release the tool sees, here a
// press and lift in one frame.
TEST_F(Stroke, AStrokeLeftOpenWithoutNetworkEndsAtTheNextReleaseWithNetwork) {
    scene.Stroke({{-1, 0}, {0, 0}}, false);
    scene.pref->noNet = true;
    scene.Up({0, 0});
    scene.Frame();
    EXPECT_TRUE(scene.tool->pressed) << "the release went unseen";
    scene.pref->noNet = false;
    scene.Down({0, 0});
    scene.Up({0, 0});
    scene.Frame();
    EXPECT_FALSE(scene.tool->pressed);
}

// Masks and judgement need a map, the eraser does not. playing stays true after the release
// because no outcome is decided.
TEST_F(Stroke, WithoutAMapLoadedTheEraserStillFollowsAndNothingIsJudged) {
    scene.controller->curMap = nullptr;
    scene.Stroke({{-1, 0}, {0, 0}}, false);
    EXPECT_TRUE(scene.eraser->ActiveSelf());
    EXPECT_TRUE(scene.LaidMasks().empty());
    scene.Up({0, 0});
    scene.Frame();
    EXPECT_FALSE(scene.tool->pressed);
    EXPECT_TRUE(scene.ui->playing);
}

// The finger stays down through both halves. The hand is switched on again by the test, so the
// last move would hide it once more if test mode were not respected.
TEST_F(Stroke, TheTutorialHidesOnceTheStrokeIsOverTheEraseArea) {
    engine::GameObject* tutorial = scene.world.CreateObject("Hand", scene.level);
    scene.map->TutorialObj = tutorial;
    scene.Down({0, 0});
    scene.Frame();
    EXPECT_TRUE(tutorial->ActiveSelf()) << "a press alone keeps it";
    scene.Move({0.5f, 0});
    scene.Frame();
    EXPECT_FALSE(tutorial->ActiveSelf());

    // In test mode the tutorial is left to the tester.
    tutorial->SetActive(true);
    scene.ui->testMode = true;
    scene.Move({1, 0});
    scene.Frame();
    EXPECT_TRUE(tutorial->ActiveSelf());
}

// Reset vibration: only a failed attempt of more than two masks buzzes, and
// only while the stored setting is on.
struct BuzzCase {
    const char* name;
    int masks;
    // Passed straight to OffMask: true for a failed attempt, false for the reset at a load.
    bool lost;
    bool vibrationOn;
    size_t pulses;
};

// Separate from Stroke because its scene must be built on a settings store. The scene is local to
// the test and holds a raw pointer to the store, so the store, a fixture member, outlives it.
class ResetVibration : public ::testing::TestWithParam<BuzzCase> {
  protected:
    QuietLog quiet;
    rubout_test::TempDir dir;
    // Opened in the folder of dir, so dir has to be declared first; members are destroyed in
    // reverse order, which ends the store before its folder object.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(dir.Path());
};

TEST_P(ResetVibration, BuzzesOnceForAFailedAttemptOfMoreThanTwoMasks) {
    const BuzzCase& c = GetParam();
    EraseWorld scene(store.get());
    scene.CoverPlayArea();
    scene.pref->SetVibration(c.vibrationOn);
    ASSERT_EQ(scene.pref->Vibration(), c.vibrationOn);
    scene.Frame();
    // Masks c.masks: each move of one spacing lays one.
    scene.Down({0, 0});
    scene.Frame();
    for (int i = 1; i <= c.masks; ++i) {
        // The finger stops just past each multiple of the spacing: 0.0511, 0.1012, 0.1513 for
        // masks at 0.05, 0.10 and 0.15. Stopping exactly on the multiple would leave the count to
        // rounding.
        scene.Move({0.0501f * static_cast<float>(i) + 0.001f, 0});
        scene.Frame();
    }
    ASSERT_EQ(scene.LaidMasks().size(), static_cast<size_t>(c.masks));
    // Any earlier pulse is dropped, so what is counted below comes from OffMask.
    scene.services->vibrator().ClearPulses();

    scene.tool->OffMask(c.lost);
    ASSERT_EQ(scene.services->vibrator().Pulses().size(), c.pulses);
    if (c.pulses) {
        EXPECT_EQ(scene.services->vibrator().Pulses()[0].milliseconds, 200);
    }
}

// The first case buzzes; the other three each change one field of it, so a missing pulse points to
// that one condition.
INSTANTIATE_TEST_SUITE_P(Cases, ResetVibration,
                         ::testing::Values(BuzzCase{"ThreeMasksLost", 3, true, true, 1},
                                           BuzzCase{"TwoMasksLost", 2, true, true, 0},
                                           BuzzCase{"ThreeMasksAtALoad", 3, false, true, 0},
                                           BuzzCase{"ThreeMasksVibrationOff", 3, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stroke along y = 0 misses the demanded cells and lays far more than two masks. playing is
// checked first, to show that the release was undone and not won, before the single pulse is
// looked for.
TEST_F(Stroke, AWrongAttemptOnTheGameScreenBuzzesThroughTheJudgement) {
    scene.Cell(0, 0)->status = 1;
    scene.services->vibrator().ClearPulses();
    scene.Stroke({{-1, 0}, {1, 0}});
    ASSERT_TRUE(scene.ui->playing);
    ASSERT_EQ(scene.services->vibrator().Pulses().size(), 1u);
    EXPECT_EQ(scene.services->vibrator().Pulses()[0].milliseconds, 200);
}

}  // namespace
}  // namespace erase_test
