/*
 * Checks how positions, rotations and scales combine through parents, and that moving an object to
 * a new parent keeps its place. The first part converts points between local and world space
 * against values worked out by hand. The second compares fast paths with slower references: the
 * map of an unturned object with the full sine and cosine formula, and ReparentBatch with repeated
 * SetParent calls in a twin world. Those comparisons are exact, while world positions are allowed
 * a small rounding error.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/reparent_batch.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// `local` is a point in the parent's space and `world` is where the parent's placement puts that
// same point.
struct Case {
    const char* name;
    Vec3 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec2 local;
    Vec2 world;
};

class TransformCases : public ::testing::TestWithParam<Case> {};

// The parent's placement scales first, then rotates, then moves. For the case "all", (1, 4) scales
// to (2, 2), turns by 180 degrees to (-2, -2) and moves by (5, 5) to (3, 3).
TEST_P(TransformCases, LocalAndWorldConvertBothWays) {
    const Case& c = GetParam();
    World world;
    GameObject* parent = world.CreateObject("p");
    parent->transform().SetLocalPosition(c.parentPos);
    parent->transform().SetLocalRotation(c.parentRot);
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* child = world.CreateObject("c", parent);
    child->transform().SetLocalPosition({c.local, 0});

    Vec3 w = child->transform().Position();
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.name;
    EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.name;
    // Asked of the parent, because the child's local position is expressed in the parent's space.
    Vec2 back = parent->transform().InverseTransformPoint(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-4) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-4) << c.name;

    // The way back through a setter: given a world position, the child must store the matching
    // local one.
    child->transform().SetPosition({c.world, 0});
    EXPECT_NEAR(child->transform().LocalPosition().x, c.local.x, 1e-4) << c.name;
    EXPECT_NEAR(child->transform().LocalPosition().y, c.local.y, 1e-4) << c.name;
}

// Positive angles turn counterclockwise: 90 degrees takes (1, 0) to (0, 1). The case names become
// test names unchanged, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Placements, TransformCases,
    ::testing::Values(Case{"identity", {0, 0, 0}, 0, {1, 1, 1}, {1, 2}, {1, 2}},
                      Case{"moved", {3, -1, 0}, 0, {1, 1, 1}, {1, 2}, {4, 1}},
                      Case{"rotated", {0, 0, 0}, 90, {1, 1, 1}, {1, 0}, {0, 1}},
                      Case{"scaled", {0, 0, 0}, 0, {0.9f, 0.9f, 0.9f}, {10, -10}, {9, -9}},
                      Case{"mirrored", {0, 0, 0}, 0, {-1, 1, 1}, {2, 3}, {-2, 3}},
                      Case{"all", {5, 5, 0}, 180, {2, 0.5f, 1}, {1, 4}, {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, RotationAndScaleCompoundUpTheChain) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->transform().SetLocalRotation(30);
    a->transform().SetLocalScale({2, 3, 1});
    GameObject* b = world.CreateObject("b", a);
    b->transform().SetLocalRotation(15);
    b->transform().SetLocalScale({0.5f, 2, 1});
    // Angles add up, 30 + 15, and scales multiply axis by axis, 2 * 0.5 = 1 and 3 * 2 = 6, without
    // regard to the turn between the two objects.
    EXPECT_NEAR(b->transform().Rotation(), 45, 1e-4);
    EXPECT_NEAR(b->transform().LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(b->transform().LossyScale().y, 6, 1e-5);
    b->transform().SetRotation(0);
    // To face 0 in the world under a parent turned by 30, the local angle has to cancel it.
    EXPECT_NEAR(b->transform().LocalRotation(), -30, 1e-4);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The general formula, worked out in full, to hold the shortcut for unturned
// objects to the same bits (signed zeros too: an atan2 of the map tells them apart).
Affine2 TrsBySinCos(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    // The first pair is where the x axis goes, the second where the y axis goes, and the last is
    // the offset. At 0 degrees the third value is -0 * s.y: minus zero for a scale of 1, but plus
    // zero for -3.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

TEST(Transform, UnturnedMapsAreTheBitsSinAndCosGive) {
    // Negative and zero scales matter here, since they decide the signs of the zeros that a
    // shortcut could get wrong.
    const Vec2 scales[] = {{1, 1}, {2, 0.5f}, {-1, 1}, {1, -3}, {-2, -2}, {0, 1}, {1, 0}};
    for (Vec2 s : scales) {
        const Affine2 quick = Affine2::Trs({3, -4}, 0, s), full = TrsBySinCos({3, -4}, 0, s);
        const float q[6] = {quick.a, quick.b, quick.c, quick.d, quick.tx, quick.ty};
        const float f[6] = {full.a, full.b, full.c, full.d, full.tx, full.ty};
        // Compares bytes because == takes 0.0 and -0.0 as equal and would miss a wrong sign.
        EXPECT_EQ(std::memcmp(q, f, sizeof q), 0) << "scale " << s.x << ", " << s.y;
    }
}

// Objects under one parent chain moved under another, one by one with
// SetParent and as a batch: the same local values to the bit, and the same
// place in the world as before the move.
struct Chain {
    Vec3 pos;
    float rot;
    Vec3 scale;
};
struct MoveCase {
    const char* name;
    std::vector<Chain> from, to;  // outermost first; empty: at the root
    bool placeKept = true;        // false: no local values can keep it (a parent scaled flat)
};

// Builds from the outside in and returns the innermost link, the one to attach to. An empty chain
// gives null, which stands for the root both in CreateObject and in SetParent.
GameObject* BuildChain(World& world, const std::vector<Chain>& chain) {
    GameObject* at = nullptr;
    for (const Chain& c : chain) {
        at = world.CreateObject("link", at);
        at->transform().SetLocalPosition(c.pos);
        at->transform().SetLocalRotation(c.rot);
        at->transform().SetLocalScale(c.scale);
    }
    return at;
}

class ReparentCases : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ReparentCases, ABatchMovesAsSetParentDoes) {
    const MoveCase& c = GetParam();
    // Two worlds with the same contents, so each way of moving starts from the same state and
    // neither disturbs the other.
    World one, batch;
    GameObject* fromOne = BuildChain(one, c.from);
    GameObject* toOne = BuildChain(one, c.to);
    GameObject* fromBatch = BuildChain(batch, c.from);
    GameObject* toBatch = BuildChain(batch, c.to);
    std::vector<GameObject*> movedOne, movedBatch;
    for (int i = 0; i < 4; ++i) {
        for (auto [w, parent, list] :
             {std::tuple{&one, fromOne, &movedOne}, {&batch, fromBatch, &movedBatch}}) {
            // Alternating between two old parents where the chain has two.
            GameObject* o =
                w->CreateObject("piece", i % 2 && parent && parent->Parent() ? parent->Parent() : parent);
            // Each piece is placed differently: piece 0 is at (-1, 2, 0) and unturned, piece 3 at
            // (0.5, -1, 0.75) and turned by 90 degrees.
            o->transform().SetLocalPosition({0.5f * i - 1, 2.0f - i, 0.25f * i});
            o->transform().SetLocalRotation(30.0f * i);
            o->transform().SetLocalScale({1 + 0.5f * i, 1, 2});
            list->push_back(o);
        }
    }
    // Has to be taken before any move. One world is enough, as both were built alike.
    std::vector<Vec3> before;
    for (GameObject* o : movedOne) before.push_back(o->transform().Position());

    for (GameObject* o : movedOne) o->SetParent(toOne);
    // Still alive during the checks below, so each Move must have taken full effect by the time it
    // returns.
    ReparentBatch mover(toBatch);
    for (GameObject* o : movedBatch) mover.Move(*o);

    for (size_t i = 0; i < movedOne.size(); ++i) {
        const Transform &a = movedOne[i]->transform(), &b = movedBatch[i]->transform();
        EXPECT_EQ(movedBatch[i]->Parent(), toBatch) << c.name;
        // Exact on purpose: the batch must do the same arithmetic as SetParent, not merely come
        // close.
        EXPECT_EQ(a.LocalPosition(), b.LocalPosition()) << c.name << " piece " << i;
        EXPECT_EQ(a.LocalRotation(), b.LocalRotation()) << c.name << " piece " << i;
        EXPECT_EQ(a.LocalScale(), b.LocalScale()) << c.name << " piece " << i;
        // Under a parent with an x scale of 0, every child lands on the same world x, so the old
        // place can't be kept. The local values must still agree, which is why this comes after
        // those checks.
        if (!c.placeKept) continue;
        const Vec3 after = b.Position();
        EXPECT_NEAR(after.x, before[i].x, 1e-4) << c.name << " piece " << i;
        EXPECT_NEAR(after.y, before[i].y, 1e-4) << c.name << " piece " << i;
        EXPECT_NEAR(after.z, before[i].z, 1e-4) << c.name << " piece " << i;
    }
}

// Only "turned and scaled to unturned" starts from two links, so it alone covers pieces with
// differing old parents.
INSTANTIATE_TEST_SUITE_P(
    Chains, ReparentCases,
    ::testing::Values(MoveCase{"root to unturned", {}, {{{1, 2, 0}, 0, {1, 1, 1}}}},
                      MoveCase{"unturned to root", {{{1, 2, 3}, 0, {2, 2, 1}}}, {}},
                      MoveCase{"turned and scaled to unturned",
                               {{{1, 2, 0}, 45, {2, 3, 1}}, {{-1, 0, 1}, -30, {0.5f, 0.5f, 2}}},
                               {{{4, -2, 0}, 0, {1, 1, 1}}}},
                      MoveCase{"unturned to turned, mirrored",
                               {{{0, 0, 0}, 0, {1, 1, 1}}},
                               {{{3, 1, 2}, 90, {-1, 2, 1}}, {{0, 1, 0}, 15, {1, 1, 0.5f}}}},
                      MoveCase{"into a parent scaled flat",
                               {{{1, 1, 0}, 10, {1, 1, 1}}},
                               {{{0, 0, 0}, 0, {0, 1, 1}}},
                               false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "root to unturned" becomes
        // "root_to_unturned". Names must still differ after this.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace engine
