// libFuzzer target for outline tracing and convex decomposition. Input:
//   [width-1] [height-1] [tolerance x4] [threshold] [cut x0 y0 x1 y1] [alpha...]
// Bitmaps are at most 64 x 64; missing pixels are clear.
#include "destructible_fuzz.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/destructible/sprite_shape.h"
#include "engine/geometry/convex_decomposition.h"

namespace rubout::fuzz {
namespace {

using engine::AlphaBitmap;
using engine::SpriteShape;

// 4-connected groups of pixels at or above the threshold, by flood fill.
int CountGroups(const AlphaBitmap& bitmap, uint8_t threshold) {
    // One flag per pixel, row by row. A pixel is flagged when it is pushed, not when it is popped,
    // so it enters the stack at most once even when several neighbours reach it.
    std::vector<bool> seen(static_cast<size_t>(bitmap.Width() * bitmap.Height()), false);
    std::vector<std::pair<int, int>> stack;
    int groups = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.At(x, y) < threshold ||
                seen[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(x)])
                continue;
            ++groups;
            stack.assign(1, {x, y});
            seen[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(x)] =
                true;
            while (!stack.empty()) {
                // The binding copies the pair, so it stays valid after the pop.
                auto [cx, cy] = stack.back();
                stack.pop_back();
                const int nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy + 1, cy - 1};
                for (int k = 0; k < 4; ++k) {
                    // A neighbour may lie one step outside the bitmap, so the count relies on At
                    // reading below the threshold there. This test has to come before the index is
                    // built: with width 4, the point (-1, 1) would give index 3, the last pixel of
                    // the row above.
                    if (bitmap.At(nx[k], ny[k]) < threshold) continue;
                    size_t i = static_cast<size_t>(ny[k]) * static_cast<size_t>(bitmap.Width()) +
                               static_cast<size_t>(nx[k]);
                    if (seen[i]) continue;
                    seen[i] = true;
                    stack.push_back({nx[k], ny[k]});
                }
            }
        }
    return groups;
}

// Outlines as comparable values: each ring turned to start at its smallest point.
std::vector<std::vector<std::pair<int, int>>> Canonical(const SpriteShape& shape) {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (size_t i = 0; i < shape.OutlineCount(); ++i) {
        std::vector<std::pair<int, int>> ring;
        for (auto p : shape.OutlineAt(i).points) ring.push_back({p.x, p.y});
        // The same ring may be traced from a different corner: (2,0) (2,2) (0,2) (0,0) becomes
        // (0,0) (2,0) (2,2) (0,2). Direction is kept, so a ring traced the other way round still
        // counts as different.
        std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
        out.push_back(std::move(ring));
    }
    // Sorting makes the comparison independent of the order in which the outlines were found.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the first broken rule, prefixed with the stage named by `when`, or an empty string when
// all hold.
std::string CheckShape(const SpriteShape& shape, uint8_t threshold, float tolerance, const char* when) {
    const int groups = CountGroups(shape.Bitmap(), threshold);
    if (static_cast<int>(shape.Parts().size()) != groups)
        return fmt::format("{}: {} parts for {} groups of solid pixels", when, shape.Parts().size(), groups);
    // The comparison at the end allows a thousandth of the parts' area, and never less than 0.001:
    // at 2000 square pixels the cover may be off by 2.
    double partArea = 0, coverArea = 0;
    for (const auto& part : shape.Parts()) {
        partArea += part.area;
        for (const auto& piece : part.Cover()) {
            if (!engine::IsConvexPiece(piece))
                return fmt::format("{}: a piece of {} points is not a convex polygon of at most 8", when,
                                   piece.size());
            // Points may lie on the far edges, since the last pixel of a bitmap 4 wide ends at x =
            // 4.
            for (auto p : piece)
                if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(shape.Bitmap().Width()) ||
                    p.y > static_cast<float>(shape.Bitmap().Height()))
                    return fmt::format("{}: point ({}, {}) lies outside the bitmap", when, p.x, p.y);
            coverArea += engine::RingArea(piece);
        }
    }
    // Unsimplified outlines are simple and apart, so the cover is exact.
    if (tolerance == 0 && std::fabs(coverArea - partArea) > 1e-3 * std::max(1.0, partArea))
        return fmt::format("{}: pieces cover {} square pixels of {}", when, coverArea, partArea);
    return {};
}

}  // namespace

// Checks a full trace, then a cut, then up to four extractions on the same shape, so each stage
// starts from what the one before left behind. The first failure ends the run.
std::string CheckDestructibleGeometry(const uint8_t* data, size_t size) {
    // The first eight bytes are the settings; an input too short to hold them passes unchecked.
    if (size < 8) return {};
    // The remainder brings any byte into range: 200 gives 200 % 64 = 8, so a width of 9.
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    // Quarter steps from 0 to 3.75. A multiple of 16 gives 0, which turns on the exact area check.
    const float tolerance = static_cast<float>(data[2] % 16) / 4.0f;
    // From 1 to 255, never 0, because at 0 even clear pixels would count as solid.
    const uint8_t threshold = static_cast<uint8_t>(1 + data[3] % 255);
    // The cut starts inside the bitmap and is at least one pixel each way, but may run past the
    // right and bottom edges: at width 10, a start of 9 and a length of 10 end at 19.
    engine::PixelBox cut{data[4] % width, data[5] % height, 0, 0};
    cut.x1 = cut.x0 + 1 + data[6] % width;
    cut.y1 = cut.y0 + 1 + data[7] % height;
    AlphaBitmap bitmap(width, height);
    // Pixels fill the bitmap row by row from byte 8; bytes beyond the last pixel are ignored.
    for (size_t i = 8; i < size && i - 8 < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        bitmap.Set(static_cast<int>((i - 8) % static_cast<size_t>(width)),
                   static_cast<int>((i - 8) / static_cast<size_t>(width)), data[i]);

    engine::ShapeSettings settings{threshold, tolerance};
    SpriteShape shape(bitmap, settings);
    shape.Update();
    if (std::string e = CheckShape(shape, threshold, tolerance, "full trace"); !e.empty()) return e;

    // The edit is followed by the box it touched, and both come before Update, which retraces from
    // them.
    shape.EditBitmap().Fill(cut, 0);
    shape.MarkChanged(cut);
    const engine::ShapeUpdate update = shape.Update();
    // After a full retrace the comparison below would set one full trace against another and show
    // nothing about partial updates.
    if (update.full) return "a cut traced everything again";
    if (std::string e = CheckShape(shape, threshold, tolerance, "after the cut"); !e.empty()) return e;

    SpriteShape fresh(shape.Bitmap(), settings);
    fresh.Update();
    if (Canonical(shape) != Canonical(fresh))
        return "outlines traced again after the cut differ from a full trace";

    // Pieces taken out carry exactly their own pixels and outlines (a few
    // are enough: noise has hundreds).
    for (int taken = 0; taken < 4 && shape.Parts().size() > 1; ++taken) {
        // Counted before the extraction, which moves the piece's pixels out of this bitmap.
        const size_t before = shape.Bitmap().CountAtLeast(threshold);
        engine::PixelBox crop;
        // The loop needs more than one part, so the last index is valid and the shape keeps at
        // least one part. The call fills `crop`, which is not needed here.
        SpriteShape piece = shape.ExtractPart(shape.Parts().size() - 1, crop);
        if (piece.Parts().size() != 1)
            return fmt::format("an extracted piece has {} parts", piece.Parts().size());
        if (std::string e = CheckShape(piece, threshold, tolerance, "extracted piece"); !e.empty()) return e;
        // With 120 solid pixels before, a piece of 30 must leave 90.
        if (shape.Bitmap().CountAtLeast(threshold) + piece.Bitmap().CountAtLeast(threshold) != before)
            return "extracting a piece lost or doubled solid pixels";
        if (std::string e = CheckShape(shape, threshold, tolerance, "after an extraction"); !e.empty())
            return e;
    }
    return {};
}

}  // namespace rubout::fuzz

// The reason is printed before the abort, which is how libFuzzer learns that an input failed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = rubout::fuzz::CheckDestructibleGeometry(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "destructible geometry: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
