// Triangles merged back into convex pieces, as each layer decides a merge.
#include "engine/geometry/convex_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine::geometry {
namespace {

bool Convex(const Ring& ring, const Piece& piece) {
    const size_t n = piece.size();
    for (size_t k = 0; k < n; ++k)
        if (Cross(ring[static_cast<size_t>(piece[(k + n - 1) % n])], ring[static_cast<size_t>(piece[k])],
                  ring[static_cast<size_t>(piece[(k + 1) % n])]) <= 0)
            return false;
    return true;
}

TEST(ConvexMerge, JoinsAlongTheSharedEdgeOnly) {
    // Two triangles of a square sharing the diagonal 0-2.
    EXPECT_EQ(JoinAlong({0, 1, 2}, {0, 2, 3}, 2, 0), (Piece{0, 1, 2, 3}));
}

TEST(ConvexMerge, KeepsEveryUnionConvexAndWithinTheBudget) {
    // An L of six corners: its triangles merge into two convex pieces, never
    // one (the L is not convex).
    const Ring l{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<Piece> triangles;
    ASSERT_TRUE(EarClip(l, Tolerance{}, WhenStuck::Fail, triangles));
    ASSERT_EQ(triangles.size(), 4u);
    auto convex = [&](Piece& joined, int, int) { return Convex(l, joined) && joined.size() <= 4; };
    for (MergePasses passes : {MergePasses::One, MergePasses::UntilNoneMerge}) {
        const std::vector<Piece> pieces = MergeConvex(triangles, convex, passes);
        EXPECT_EQ(pieces.size(), 2u);
        for (const Piece& p : pieces) {
            EXPECT_TRUE(Convex(l, p));
            EXPECT_LE(p.size(), 4u);
        }
    }
    // A test that refuses every union leaves the triangles as they were.
    EXPECT_EQ(MergeConvex(
                  triangles, [](Piece&, int, int) { return false; }, MergePasses::One)
                  .size(),
              4u);
}

TEST(ConvexMerge, AMergeTestMayTidyThePieceItKeeps) {
    // A square cut along its diagonal, with a straight corner on one side:
    // the test drops the straight corner, and the piece kept is the square.
    const Ring ring{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Piece> triangles{{0, 2, 3}, {0, 3, 4}, {0, 1, 2}};
    auto tidy = [&](Piece& joined, int, int) {
        Piece kept;
        for (int i : joined)
            if (i != 1) kept.push_back(i);
        joined = kept;
        return Convex(ring, joined);
    };
    const std::vector<Piece> pieces = MergeConvex(triangles, tidy, MergePasses::UntilNoneMerge);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].size(), 4u);
}

TEST(ConvexMerge, AFanOfThousandsOfTrianglesMergesIntoFullPieces) {
    // A polygon of 3,000 corners cut into a fan from corner 0: every merge
    // drops two pieces' edges and adds the grown piece's, many times over,
    // and each piece grows until the budget of eight corners is full.
    const int n = 3000;
    std::vector<Piece> fan;
    for (int i = 1; i + 1 < n; ++i) fan.push_back({0, i, i + 1});
    auto budget = [](Piece& joined, int, int) { return joined.size() <= 8; };
    const std::vector<Piece> pieces = MergeConvex(fan, budget, MergePasses::One);
    // Each piece of eight corners holds six triangles of the fan.
    EXPECT_EQ(pieces.size(), static_cast<size_t>((n - 2 + 5) / 6));
    size_t triangles = 0;
    for (const Piece& p : pieces) {
        EXPECT_LE(p.size(), 8u);
        EXPECT_NE(std::find(p.begin(), p.end(), 0), p.end()) << "every piece meets corner 0";
        triangles += p.size() - 2;
    }
    EXPECT_EQ(triangles, static_cast<size_t>(n - 2)) << "every triangle is in exactly one piece";
}

}  // namespace
}  // namespace engine::geometry
