// The erase tool on physical maps: the extra eraser's chain of holes, what
// it notices it cut, when a press shows it and a release activates the map,
// and the hint parts a new press clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "tests/erase/erase_world.h"

namespace erase_test {
namespace {

class PhysicalStroke : public ::testing::Test {
  protected:
    PhysicalStroke() {
        // Replaces the map 7 that EraseWorld builds. Only an erase area is laid here; a test that
        // expects masks replaces the map again and calls CoverPlayArea.
        scene.NewMap(12, true);
        scene.Area("EraseArea", kEraseAreaLayer, {0, 0.4f}, {10, 12.4f});
        scene.Frame();
    }
    // Declared before the scene, so it is also destroyed after it and the teardown stays quiet.
    QuietLog quiet;
    EraseWorld scene;
};

TEST_F(PhysicalStroke, TheExtraEraserCutsHolesEveryThreeQuartersAndWaitsOverGaps) {
    engine::DestructibleSprite* slab = scene.Slab("Plank", {0, 0}, {4, 1}, "Untagged");
    scene.Frame();
    // Without this check the later expectations of holes would also pass on a slab that had no
    // material at all.
    ASSERT_TRUE(slab->IsOpaqueAt({0, 0}));

    scene.Down({-3, 0});
    scene.Frame();
    EXPECT_TRUE(scene.cutter->ActiveSelf());
    EXPECT_TRUE(scene.target->press);
    // The finger jumps 6 units in one event, while the eraser follows in steps of 0.75: -2.25,
    // -1.5 and so on up to 3, eight steps in all.
    scene.Move({3, 0});
    scene.Frame();
    // Its first step lands over the gap before the plank: it waits there.
    EXPECT_NEAR(scene.cutter->transform().Position().x, -2.25f, 1e-4f);
    // The next step would land here, so solid material shows that the eraser really stopped and
    // did not run ahead.
    EXPECT_TRUE(slab->IsOpaqueAt({-1.5f, 0}));

    scene.Frame();  // the finger stays; the eraser carries on across the plank
    EXPECT_NEAR(scene.cutter->transform().Position().x, 2.25f, 1e-4f);
    // Steps two to six land on the plank, which spans -2 to 2; step seven lands beyond it at 2.25
    // and waits again. The points checked after these are midpoints, 0.375 from the nearest hole
    // centres and so just outside the stamp radius of 0.35.
    for (float x : {-1.5f, -0.75f, 0.f, 0.75f, 1.5f})
        EXPECT_FALSE(slab->IsOpaqueAt({x, 0})) << "no hole at " << x;
    // The holes are 0.75 apart and 0.35 across: plank is left between them.
    for (float x : {-1.125f, -0.375f, 0.375f, 1.125f})
        EXPECT_TRUE(slab->IsOpaqueAt({x, 0})) << "cut at " << x;
    EXPECT_TRUE(scene.LaidMasks().empty()) << "physical maps other than 0 lay no masks";

    scene.Frame(2);  // across the gap after the plank, one step a frame, to the finger
    EXPECT_NEAR(scene.cutter->transform().Position().x, 3.f, 1e-4f);
}

TEST_F(PhysicalStroke, PhysicalMapZeroAlsoLaysSparseMasks) {
    // The fixture's level goes away with its erase area, so the areas have to be laid again for
    // the new map.
    scene.NewMap(0, true);
    scene.CoverPlayArea();
    engine::DestructibleSprite* plank = scene.Slab("Plank", {0, 0}, {4, 1}, "Untagged");
    scene.Frame();

    // The pointer stays down, so the masks and the extra eraser are examined in the middle of the
    // stroke.
    scene.Stroke({{-1, 0}, {1, 0}}, false);
    const std::vector<Vec2> masks = scene.LaidMasks();
    // The stroke is 2 units long and a mask falls every 0.2, which gives ten. The first lies one
    // step after the press at -0.8, the last at -0.8 + 9 * 0.2 = 1.
    ASSERT_EQ(masks.size(), 10u);
    for (size_t i = 0; i < masks.size(); ++i)
        EXPECT_NEAR(masks[i].x, -0.8f + 0.2f * static_cast<float>(i), 1e-4f);
    EXPECT_NEAR(scene.cutter->transform().Position().x, 1.f, 1e-4f) << "the extra eraser reached the finger";
    // From -1 the steps reach -0.25 and 0.5; a full third step would pass the finger, so the last
    // hole falls at the finger itself. The plank lies under the whole stroke, so there is no wait
    // and one move frame is enough.
    for (float x : {-0.25f, 0.5f, 1.f}) EXPECT_FALSE(plank->IsOpaqueAt({x, 0})) << "no hole at " << x;
}

TEST_F(PhysicalStroke, CuttingADeletableObjectLetsTheReleaseActivateTheMap) {
    engine::GameObject* marker = scene.world.CreateObject("Erased", scene.level);
    // Hidden first, so that finding it active later proves the cut switched it on.
    marker->SetActive(false);
    scene.map->objCheckErased = marker;
    scene.Slab("Holder", {0, 0}, {1, 3}, "ObjectDel");
    scene.Frame();

    scene.Stroke({{-2, 0}, {2, 0}}, false);
    // One more frame is needed: from -2 the first step lands at -1.25, short of the slab's edge at
    // -0.5, and the eraser waits there before it crosses.
    scene.Frame();
    EXPECT_TRUE(scene.controller->erasedSth);
    EXPECT_TRUE(marker->ActiveSelf());
    scene.Up({2, 0});
    scene.Frame();
    EXPECT_FALSE(scene.cutter->ActiveSelf());
    EXPECT_FALSE(scene.target->press);
    EXPECT_TRUE(scene.controller->activePhysicMap) << "a single stroke activates the map";
}

TEST_F(PhysicalStroke, AStrokeThatCutsNothingMeantKeepsTheToolWorking) {
    scene.Slab("Wall", {0, 0}, {1, 3}, "Untagged");
    scene.Frame();
    // The repeated last point adds a frame with the finger held still, which gives the eraser time
    // to cross the wall after its wait, before the lift.
    scene.Stroke({{-2, 0}, {2, 0}, {2, 0}});
    EXPECT_FALSE(scene.controller->erasedSth);
    EXPECT_FALSE(scene.controller->activePhysicMap);
    EXPECT_TRUE(scene.ui->canInteract);
    // A second press is the real proof that the release left the tool usable; the flags above
    // could be right while input was still refused.
    scene.Down({0, 2});
    scene.Frame();
    EXPECT_TRUE(scene.tool->pressed) << "the next stroke is taken";
}

// The two inputs are multiStroke and countdownStarted. Both results are false in one combination,
// a single-stroke map whose countdown has started.
struct StrokeRuleCase {
    const char* name;
    bool multiStroke;
    bool countdownStarted;
    bool extraEraserShown;
    bool activated;
};

class PhysicalStrokeRule : public PhysicalStroke, public ::testing::WithParamInterface<StrokeRuleCase> {};

TEST_P(PhysicalStrokeRule, PressShowsAndReleaseActivatesWhileTheMapTakesStrokes) {
    const StrokeRuleCase& c = GetParam();
    scene.map->CanDrawMultiply = c.multiStroke;
    scene.controller->drawnOne = c.countdownStarted;
    // Set by hand because the press touches no object here; without it the release would have
    // nothing to count and the two rules could not be told apart.
    scene.controller->erasedSth = true;  // whatever the stroke cut counts

    scene.Down({0, 0});
    scene.Frame();
    EXPECT_EQ(scene.cutter->ActiveSelf(), c.extraEraserShown);
    EXPECT_EQ(scene.target->press, c.extraEraserShown);
    scene.Up({0, 0});
    scene.Frame();
    EXPECT_FALSE(scene.cutter->ActiveSelf());
    // Activation is what switches the HUD buttons off.
    EXPECT_EQ(!scene.ui->canInteract, c.activated);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PhysicalStrokeRule,
    ::testing::Values(StrokeRuleCase{"SingleStrokeFirst", false, false, true, true},
                      StrokeRuleCase{"SingleStrokeAfterCountdown", false, true, false, false},
                      StrokeRuleCase{"MultiStroke", true, false, true, true},
                      StrokeRuleCase{"MultiStrokeAfterCountdown", true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the extra eraser makes of a collider entering it.
struct NoticeCase {
    const char* name;
    const char* spriteTag;    // the destructible sprite's object; nullptr: no sprite
    const char* colliderTag;  // the touching collider's own object (a child of the sprite)
    bool erased;
};

class ExtraEraserNotice : public PhysicalStroke, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(ExtraEraserNotice, TheSpriteACutPieceBelongsToDecides) {
    const NoticeCase& c = GetParam();
    engine::GameObject* marker = scene.world.CreateObject("Erased", scene.level);
    marker->SetActive(false);
    scene.map->objCheckErased = marker;

    // Without a sprite tag the part hangs directly under the level, so it has no destructible
    // sprite above it and its own tag has to decide.
    engine::GameObject* owner = scene.level;
    if (c.spriteTag) owner = &scene.Slab("Piece", {3, 3}, {1, 1}, c.spriteTag)->gameObject();
    engine::BoxCollider2D* touching = scene.Area("Part", kPhysObjLayer, {3, 3}, {0.5f, 0.5f}, owner);
    touching->gameObject().SetTag(c.colliderTag);
    scene.Frame();

    // Called directly: the cutter is still hidden as nothing was pressed, so the result comes from
    // this one call.
    scene.target->OnTriggerEnter2D(*touching);
    EXPECT_EQ(scene.controller->erasedSth, c.erased);
    EXPECT_EQ(marker->ActiveSelf(), c.erased);
}

// A sprite above the collider decides by its own tag, even when the collider carries a deletable
// one, as in the third row. The collider's tag counts in the last two rows, where there is no
// sprite.
INSTANTIATE_TEST_SUITE_P(Cases, ExtraEraserNotice,
                         ::testing::Values(NoticeCase{"UnderADeletableSprite", "ObjectDel", "Untagged", true},
                                           NoticeCase{"UnderATargetSprite", "ObjectTarget", "Untagged", true},
                                           NoticeCase{"TaggedPieceOfAPlainSprite", "Untagged", "ObjectDel",
                                                      false},
                                           NoticeCase{"NoSpriteTaggedItself", nullptr, "ObjectTarget", true},
                                           NoticeCase{"NoSpriteUntagged", nullptr, "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicalStroke, AnErasedMarkerShowsEvenAfterSomethingWasErased) {
    engine::GameObject* marker = scene.world.CreateObject("Erased", scene.level);
    marker->SetActive(false);
    scene.map->objCheckErased = marker;
    // Already true before the call, so this fails if the handler returns early once something was
    // erased and skips showing the marker.
    scene.controller->erasedSth = true;
    engine::BoxCollider2D* touching = scene.Area("Part", kPhysObjLayer, {3, 3}, {0.5f, 0.5f});
    touching->gameObject().SetTag("ObjectDel");
    scene.target->OnTriggerEnter2D(*touching);
    EXPECT_TRUE(marker->ActiveSelf());
}

// A new press while a hint shows: physical maps and map 0 clear their hint parts.
struct HintCase {
    const char* name;
    int no;
    bool physical;
    bool hinting;
    // The state expected after the press. The parts start out active, with a see-through white.
    bool partsShown;
    bool partsWhite;
};

class HintPress : public PhysicalStroke, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintPress, ANewPressClearsTheHint) {
    const HintCase& c = GetParam();
    scene.NewMap(c.no, c.physical);
    scene.CoverPlayArea();
    scene.controller->hinting = c.hinting;
    std::vector<engine::SpriteRenderer*> parts;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* part = scene.world.CreateObject("Hint " + std::to_string(i), scene.level);
        auto* sprite = part->AddComponent<engine::SpriteRenderer>();
        // The alpha of 0.3 makes the colour differ from White, so a reset colour can be told from
        // one left alone.
        sprite->SetColor({1, 1, 1, 0.3f});
        scene.map->partHint.emplace_back(part);
        parts.push_back(sprite);
    }
    scene.map->partHint.emplace_back();  // an absent entry is skipped
    scene.Frame();

    scene.Down({0, 0});
    scene.Frame();
    for (engine::SpriteRenderer* sprite : parts) {
        EXPECT_EQ(sprite->gameObject().ActiveSelf(), c.partsShown);
        EXPECT_EQ(sprite->GetColor() == engine::Color::White(), c.partsWhite);
    }
}

// With a hint showing, a physical map other than 0 hides its parts, while map 0 keeps them shown
// and turns them white, drawn or physical. The last two rows are left untouched.
INSTANTIATE_TEST_SUITE_P(Cases, HintPress,
                         ::testing::Values(HintCase{"PhysicalMapFive", 5, true, true, false, false},
                                           HintCase{"DrawnMapZero", 0, false, true, true, true},
                                           HintCase{"PhysicalMapZero", 0, true, true, true, true},
                                           HintCase{"DrawnMapSeven", 7, false, true, true, false},
                                           HintCase{"NoHintShowing", 5, true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erase_test
