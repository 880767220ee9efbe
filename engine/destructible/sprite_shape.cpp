#include "engine/destructible/sprite_shape.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "engine/destructible/outline_simplify.h"
#include "engine/geometry/convex_decomposition.h"

namespace engine {
namespace {

// Pixels whose change can alter an edge: the corners of an edge see the
// pixels one step beyond it.
constexpr int kChangeReach = 2;

// Whether any of a block of pixels is faint (neither clear nor solid),
// without an early way out, so the compiler can check them all at once.
constexpr int kFaintBlock = 16;
bool AnyFaint(const uint8_t* p, uint8_t threshold) {
    bool any = false;
    for (int i = 0; i < kFaintBlock; ++i)
        any |= static_cast<uint8_t>(p[i] - 1) < static_cast<uint8_t>(threshold - 1);
    return any;
}

}  // namespace

SpriteShape::SpriteShape(AlphaBitmap source, ShapeSettings shapeSettings)
    : bitmap(std::move(source)), settings(shapeSettings) {}

void SpriteShape::MarkChanged(const PixelBox& box) {
    PixelBox b = box.Intersect(bitmap.Bounds());
    if (b.Empty()) return;
    // Boxes that nearly touch are traced as one, so a stroke of overlapping
    // stamps becomes a few boxes rather than one each.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < pending.size(); ++i) {
            // Update widens each box by kChangeReach, so two of them would then overlap exactly
            // when one meets the other grown by twice that. A box ending at x = 10 absorbs one
            // starting at 13 but not one starting at 14.
            if (!pending[i].Overlaps(b.Expanded(2 * kChangeReach))) continue;
            b = b.Union(pending[i]);
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            // The larger union may now reach boxes already passed over, so the search starts
            // again; each merge removes a pending box, so it ends.
            merged = true;
            break;
        }
    }
    pending.push_back(b);
}

ShapeUpdate SpriteShape::Update() {
    if (!traced) return RebuildAll();
    if (pending.empty()) return {};
    std::vector<PixelBox> changed;
    changed.swap(pending);
    std::vector<PixelBox> boxes;
    boxes.reserve(changed.size());
    for (const PixelBox& p : changed) boxes.push_back(p.Expanded(kChangeReach).Intersect(bitmap.Bounds()));

    // Outlines that pass through no box are exactly as they were; the others
    // are found again by tracing from the edges inside the boxes, taking
    // what they kept outside the boxes whole.
    tracer.BeginPass(bitmap, Threshold());
    tracer.SetChangedBoxes(boxes);
    size_t kept = 0;
    for (size_t i = 0; i < outlines.size(); ++i) {
        bool touched = false;
        for (const PixelBox& b : boxes) touched = touched || outlines[i].outline.PassesThrough(b);
        if (touched) {
            tracer.KeepUnchanged(outlines[i].outline);
            continue;
        }
        if (kept != i) outlines[kept] = std::move(outlines[i]);
        ++kept;
    }
    outlines.resize(kept);

    std::vector<Outline> fresh;
    for (const PixelBox& b : boxes) tracer.TraceThrough(b, fresh);
    std::vector<size_t> freshIndices;
    AddTraced(fresh, freshIndices);
    AssignParents(freshIndices);
    ShapeUpdate update = BuildParts(changed, freshIndices);
    update.outlinesTraced = fresh.size();
    return update;
}

ShapeUpdate SpriteShape::RebuildAll() {
    outlines.clear();
    covers.clear();
    tiles.clear();
    tileTraces.clear();
    pending.clear();
    traced = true;
    tracer.BeginPass(bitmap, Threshold());
    std::vector<Outline> fresh;
    tracer.TraceThrough(bitmap.Bounds(), fresh);
    std::vector<size_t> freshIndices;
    AddTraced(fresh, freshIndices);
    AssignParents(freshIndices);
    ShapeUpdate update = BuildParts({bitmap.Bounds()}, freshIndices);
    update.full = true;
    update.outlinesTraced = fresh.size();
    return update;
}

void SpriteShape::AddTraced(std::vector<Outline>& fresh, std::vector<size_t>& freshIndices) {
    for (Outline& o : fresh) {
        TracedOutline t;
        t.outline = std::move(o);
        t.outline.id = nextId++;
        freshIndices.push_back(outlines.size());
        outlines.push_back(std::move(t));
    }
}

void SpriteShape::AssignParents(const std::vector<size_t>& freshIndices) {
    std::vector<bool> isFresh(outlines.size(), false);
    for (size_t i : freshIndices) isFresh[i] = true;
    std::vector<uint32_t> outerIds;
    std::vector<size_t> outers, freshOuters;
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (outlines[i].outline.IsHole()) continue;
        outers.push_back(i);
        outerIds.push_back(outlines[i].outline.id);
        if (isFresh[i]) freshOuters.push_back(i);
    }
    std::sort(outerIds.begin(), outerIds.end());

    // A hole's part changes only when its part's outline went, or when a new
    // outline appeared around it (a cut that frees an island with holes).
    auto needsParent = [&](size_t i) {
        const TracedOutline& t = outlines[i];
        if (isFresh[i] || !std::binary_search(outerIds.begin(), outerIds.end(), t.parent)) return true;
        const int32_t cx = 2 * t.outline.seedX + 1, cy = 2 * t.outline.seedY + 1;
        for (size_t o : freshOuters) {
            const Outline& f = outlines[o].outline;
            if (cx >= f.minX && cx <= f.maxX && cy >= f.minY && cy <= f.maxY) return true;
        }
        return false;
    };
    bool sorted = false;
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (!outlines[i].outline.IsHole() || !needsParent(i)) continue;
        if (!sorted) {
            // The smallest outline around a hole's own pixels is its part's.
            std::sort(outers.begin(), outers.end(), [&](size_t a, size_t b) {
                return outlines[a].outline.area < outlines[b].outline.area;
            });
            sorted = true;
        }
        TracedOutline& hole = outlines[i];
        hole.parent = 0;
        for (size_t o : outers)
            if (outlines[o].outline.Encloses(hole.outline.seedX, hole.outline.seedY)) {
                hole.parent = outlines[o].outline.id;
                break;
            }
    }
}

SpriteShape SpriteShape::CopyTraced() const {
    SpriteShape out(bitmap, settings);
    out.traced = traced;
    out.pending = pending;
    out.outlines = outlines;
    out.parts = parts;
    out.covers = covers;
    out.tiles = tiles;
    out.tileTraces = tileTraces;
    out.tileOriginX = tileOriginX;
    out.tileOriginY = tileOriginY;
    out.nextId = nextId;
    return out;
}

int SpriteShape::TileOf(int pixel, int origin) const {
    const int d = pixel - origin;
    return d >= 0 ? d / kCoverTileSide : -((-d + kCoverTileSide - 1) / kCoverTileSide);
}

void SpriteShape::DecomposeTile(const TileKey& key, const std::vector<PixelBox>& changed) {
    const PixelBox box =
        PixelBox{tileOriginX + key.first * kCoverTileSide, tileOriginY + key.second * kCoverTileSide,
                 tileOriginX + (key.first + 1) * kCoverTileSide,
                 tileOriginY + (key.second + 1) * kCoverTileSide}
            .Intersect(bitmap.Bounds());
    std::vector<TileComponent>& components = tiles[key];
    components.clear();
    if (box.Empty()) {
        tileTraces.erase(key);
        return;
    }
    // The tile's pixels alone, traced as a bitmap of their own: what lies
    // beyond the tile's edges is clear to it.
    if (tileBitmap.Width() != box.Width() || tileBitmap.Height() != box.Height())
        tileBitmap = AlphaBitmap(box.Width(), box.Height());
    for (int y = box.y0; y < box.y1; ++y)
        std::copy(bitmap.Row(y) + box.x0, bitmap.Row(y) + box.x1, tileBitmap.Row(y - box.y0));
    tileTracer.BeginPass(tileBitmap, Threshold());

    TileTrace& trace = tileTraces[key];
    std::vector<Outline> found;
    if (trace.box == box && !trace.outlines.empty()) {
        // Outlines that pass through no changed box are as they were; the
        // others are found again from the edges inside the boxes.
        std::vector<PixelBox> local;
        for (const PixelBox& b : changed) {
            const PixelBox l = b.Expanded(kChangeReach).Intersect(box);
            if (!l.Empty()) local.push_back({l.x0 - box.x0, l.y0 - box.y0, l.x1 - box.x0, l.y1 - box.y0});
        }
        tileTracer.SetChangedBoxes(local);
        std::erase_if(trace.outlines, [&](const TileOutline& t) {
            for (const PixelBox& l : local)
                if (t.outline.PassesThrough(l)) {
                    tileTracer.KeepUnchanged(t.outline);
                    return true;
                }
            return false;
        });
        for (const PixelBox& l : local) tileTracer.TraceThrough(l, found, true);
    } else {
        trace = {};
        trace.box = box;
        tileTracer.TraceThrough(tileBitmap.Bounds(), found, true);
    }
    const LatticePoint corner{2 * box.Width(), 2 * box.Height()};
    for (Outline& o : found) {
        TileOutline t;
        t.simple = SimplifyOutline(o.points, settings.simplifyTolerance, corner);
        t.outline = std::move(o);
        t.serial = trace.nextSerial++;
        trace.outlines.push_back(std::move(t));
    }
    // In the order a scan of the whole tile finds them, so the groups and
    // their holes come out as they would from scratch.
    auto order = [](const TileOutline& t) {
        return std::tuple(t.outline.seedY, t.outline.seedX, t.outline.seedSide);
    };
    std::sort(trace.outlines.begin(), trace.outlines.end(),
              [&](const TileOutline& a, const TileOutline& b) { return order(a) < order(b); });

    const std::vector<TileOutline>& all = trace.outlines;
    std::vector<size_t> outers;
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i].outline.IsHole()) outers.push_back(i);
    // The smallest outline around a hole's own pixels is its group's.
    std::sort(outers.begin(), outers.end(),
              [&](size_t a, size_t b) { return all[a].outline.area < all[b].outline.area; });
    std::vector<std::vector<size_t>> holesOf(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].outline.IsHole()) continue;
        for (size_t o : outers)
            if (all[o].outline.Encloses(all[i].outline.seedX, all[i].outline.seedY)) {
                holesOf[o].push_back(i);
                break;
            }
    }
    const Vec2 shift{static_cast<float>(box.x0), static_cast<float>(box.y0)};
    std::vector<TileGroup> groups;
    groups.reserve(outers.size());
    std::vector<std::vector<Vec2>> holeRings;
    for (size_t o : outers) {
        TileGroup g;
        g.outer = all[o].serial;
        for (size_t h : holesOf[o]) g.holes.push_back(all[h].serial);
        // A group whose outlines all stayed keeps its pieces.
        auto same = std::find_if(trace.groups.begin(), trace.groups.end(), [&](const TileGroup& old) {
            return old.outer == g.outer && old.holes == g.holes;
        });
        if (same != trace.groups.end()) {
            g.pieces = std::move(same->pieces);
        } else {
            holeRings.clear();
            for (size_t h : holesOf[o]) holeRings.push_back(all[h].simple);
            g.pieces = DecomposeWithHoles(all[o].simple, holeRings);
            for (auto& piece : g.pieces)
                for (Vec2& p : piece) p += shift;
        }
        TileComponent c;
        c.seedX = all[o].outline.seedX + box.x0;
        c.seedY = all[o].outline.seedY + box.y0;
        // Always a new chunk: colliders remake the fixtures of every tile a
        // cut reached, as they did when each such tile was made anew.
        c.pieces = std::make_shared<const ConvexCover>(g.pieces);
        components.push_back(std::move(c));
        groups.push_back(std::move(g));
    }
    trace.groups = std::move(groups);
}

ShapeUpdate SpriteShape::BuildParts(const std::vector<PixelBox>& changed,
                                    const std::vector<size_t>& freshIndices) {
    ShapeUpdate update;
    parts.clear();
    std::unordered_map<uint32_t, size_t> index;
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (outlines[i].outline.IsHole()) continue;
        index[outlines[i].outline.id] = parts.size();
        ShapePart part;
        part.id = outlines[i].outline.id;
        part.outer = i;
        parts.push_back(std::move(part));
    }
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (!outlines[i].outline.IsHole()) continue;
        auto it = index.find(outlines[i].parent);
        if (it != index.end()) parts[it->second].holes.push_back(i);
    }
    for (ShapePart& part : parts) {
        const Outline& outer = outlines[part.outer].outline;
        double area = outer.area, mx = outer.momentX, my = outer.momentY;
        for (size_t h : part.holes) {
            const Outline& o = outlines[h].outline;
            area += o.area;
            mx += o.momentX;
            my += o.momentY;
        }
        part.area = area;
        part.centroid =
            area > 0 ? Vec2{static_cast<float>(mx / area), static_cast<float>(my / area)}
                     : Vec2{static_cast<float>(outer.seedX) + 0.5f, static_cast<float>(outer.seedY) + 0.5f};
        part.bounds = {outer.minX / 2, outer.minY / 2, outer.maxX / 2, outer.maxY / 2};
    }

    // Tiles whose pixels changed are decomposed again; the parts they fed
    // have their covers put together again.
    std::unordered_set<uint32_t> stale;
    std::vector<TileKey> dirty;
    for (const PixelBox& b : changed) {
        const PixelBox box = b.Intersect(bitmap.Bounds());
        if (box.Empty()) continue;
        for (int ty = TileOf(box.y0, tileOriginY); ty <= TileOf(box.y1 - 1, tileOriginY); ++ty)
            for (int tx = TileOf(box.x0, tileOriginX); tx <= TileOf(box.x1 - 1, tileOriginX); ++tx)
                dirty.push_back({tx, ty});
    }
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    for (const TileKey& key : dirty) {
        if (auto it = tiles.find(key); it != tiles.end())
            for (const TileComponent& c : it->second) stale.insert(c.part);
        DecomposeTile(key, changed);
        ++update.tilesDecomposed;
    }

    // The part each group of pixels belongs to stays known, unless its part
    // went or a new outer outline may now run around it (a split).
    std::vector<const Outline*> freshOuters;
    for (size_t i : freshIndices)
        if (i < outlines.size() && !outlines[i].outline.IsHole()) freshOuters.push_back(&outlines[i].outline);
    for (auto& [key, components] : tiles)
        for (TileComponent& c : components) {
            bool ask = c.part == 0 || !index.count(c.part);
            const int32_t cx = 2 * c.seedX + 1, cy = 2 * c.seedY + 1;
            for (size_t k = 0; k < freshOuters.size() && !ask; ++k) {
                const Outline& f = *freshOuters[k];
                ask = cx >= f.minX && cx <= f.maxX && cy >= f.minY && cy <= f.maxY;
            }
            if (!ask) continue;
            const int at = PartAt(c.seedX, c.seedY);
            const uint32_t now = at < 0 ? 0 : parts[static_cast<size_t>(at)].id;
            if (now == c.part) continue;
            stale.insert(c.part);
            stale.insert(now);
            c.part = now;
        }

    std::unordered_map<uint32_t, std::vector<const TileComponent*>> byPart;
    bool gathered = false;
    for (ShapePart& part : parts) {
        auto cached = covers.find(part.id);
        if (cached != covers.end() && !stale.count(part.id)) {
            part.chunks = cached->second;
            continue;
        }
        if (!gathered) {
            for (const auto& [key, components] : tiles)
                for (const TileComponent& c : components)
                    if (c.part) byPart[c.part].push_back(&c);
            gathered = true;
        }
        // In a fixed order, so the same pixels always give the same cover.
        std::vector<const TileComponent*>& mine = byPart[part.id];
        std::sort(mine.begin(), mine.end(), [](const TileComponent* a, const TileComponent* b) {
            return std::pair(a->seedY, a->seedX) < std::pair(b->seedY, b->seedX);
        });
        part.chunks.clear();
        for (const TileComponent* c : mine) part.chunks.push_back(c->pieces);
        covers[part.id] = part.chunks;
        ++update.partsDecomposed;
    }
    for (auto it = covers.begin(); it != covers.end();)
        it = index.count(it->first) ? std::next(it) : covers.erase(it);
    for (auto it = tiles.begin(); it != tiles.end();)
        it = it->second.empty() ? tiles.erase(it) : std::next(it);
    return update;
}

ConvexCover ShapePart::Cover() const {
    ConvexCover all;
    for (const auto& chunk : chunks) all.insert(all.end(), chunk->begin(), chunk->end());
    return all;
}

int SpriteShape::PartAt(int x, int y) const {
    if (!IsOpaque(x, y)) return -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const ShapePart& p = parts[i];
        if (!p.bounds.Contains(x, y) || !outlines[p.outer].outline.Encloses(x, y)) continue;
        bool inHole = false;
        // A pixel inside a hole may belong to an island there, which is a part of its own.
        for (size_t h : p.holes) inHole = inHole || outlines[h].outline.Encloses(x, y);
        if (!inHole) return static_cast<int>(i);
    }
    return -1;
}

double SpriteShape::Area() const {
    double a = 0;
    for (const ShapePart& p : parts) a += p.area;
    return a;
}

Vec2 SpriteShape::Centroid() const {
    double a = 0, x = 0, y = 0;
    for (const ShapePart& p : parts) {
        a += p.area;
        x += p.area * p.centroid.x;
        y += p.area * p.centroid.y;
    }
    if (a <= 0)
        return {static_cast<float>(bitmap.Width()) * 0.5f, static_cast<float>(bitmap.Height()) * 0.5f};
    return {static_cast<float>(x / a), static_cast<float>(y / a)};
}

template <class PixelSink, class SpanSink>
void SpriteShape::TakePixels(size_t part, PixelSink&& sink, SpanSink&& spanSink) {
    // A part is exactly the pixels inside its outer outline and outside its
    // holes, so its rows are filled span by span from where the outlines
    // cross them: the cost follows the outline and the bytes copied, not a
    // search pixel by pixel through a piece that may be most of the sprite.
    const ShapePart& p = parts[part];
    const uint8_t threshold = Threshold();
    auto take = [&](int x, int y) {
        sink(x, y, bitmap.At(x, y));
        bitmap.Set(x, y, 0);
    };
    auto outlinesOf = [&](auto&& visit) {
        visit(outlines[p.outer].outline);
        for (size_t h : p.holes) visit(outlines[h].outline);
    };

    // The faint rim an anti-aliased edge or a soft cut leaves goes along:
    // faint pixels touching the part, even at a corner, all lie around the
    // part's pixels that an outline runs along. Taken first, while the
    // part's own pixels still tell which side of each edge is the part.
    // The part's pixels along a straight run lie in one row or column, so
    // the pixels around them are one band three pixels wide, looked at once.
    auto opaqueBeside = [&](int32_t mx, int32_t my, int& x, int& y) {
        int px0, py0, px1, py1;  // the pixels on either side of the edge
        if (mx & 1) {
            px0 = px1 = (mx - 1) / 2;
            py0 = my / 2 - 1;
            py1 = my / 2;
        } else {
            py0 = py1 = (my - 1) / 2;
            px0 = mx / 2 - 1;
            px1 = mx / 2;
        }
        const bool first = IsOpaque(px0, py0);
        x = first ? px0 : px1;
        y = first ? py0 : py1;
    };
    const PixelBox all = bitmap.Bounds();
    outlinesOf([&](const Outline& o) {
        const size_t n = o.points.size();
        for (size_t i = 0; i < n; ++i) {
            const LatticePoint a = o.points[i], b = o.points[(i + 1) % n];
            // Midpoints lie every two units along a straight run, up to the
            // one before its end (the next edge starts there); a corner cut
            // has none between its ends.
            const bool run = a.x == b.x || a.y == b.y;
            const int32_t steps = run ? std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 2 : 0;
            const int32_t last = std::max(steps - 1, 0);
            const int32_t sx = (b.x > a.x) - (b.x < a.x), sy = (b.y > a.y) - (b.y < a.y);
            int x0, y0, x1, y1;
            opaqueBeside(a.x, a.y, x0, y0);
            if (run)
                opaqueBeside(a.x + 2 * sx * last, a.y + 2 * sy * last, x1, y1);
            else
                x1 = x0, y1 = y0;
            const PixelBox band = PixelBox{std::min(x0, x1) - 1, std::min(y0, y1) - 1, std::max(x0, x1) + 2,
                                           std::max(y0, y1) + 2}
                                      .Intersect(all);
            for (int y = band.y0; y < band.y1; ++y) {
                const uint8_t* row = bitmap.Row(y);
                int x = band.x0;
                // Most of a band has no faint pixel: looked at a block at a time.
                for (; x + kFaintBlock <= band.x1; x += kFaintBlock)
                    if (AnyFaint(row + x, threshold))
                        for (int k = x; k < x + kFaintBlock; ++k)
                            if (row[k] > 0 && row[k] < threshold) take(k, y);
                for (; x < band.x1; ++x)
                    if (row[x] > 0 && row[x] < threshold) take(x, y);
            }
        }
    });

    // Where each row's pixel centres (odd doubled y) cross the outlines:
    // runs and corner cuts both cross at whole doubled x. Counted by row
    // first, so they are put in row order in one pass, not sorted.
    const int rowFrom = std::max(p.bounds.y0, 0),
              rows = std::max(std::min(p.bounds.y1, bitmap.Height()) - rowFrom, 0);
    crossingRows.assign(static_cast<size_t>(rows) + 1, 0);
    auto eachCrossing = [&](auto&& visit) {
        outlinesOf([&](const Outline& o) {
            const size_t n = o.points.size();
            for (size_t i = 0; i < n; ++i) {
                const LatticePoint a = o.points[i], b = o.points[(i + 1) % n];
                if (a.y == b.y) continue;
                const int32_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
                for (int32_t ty = lo | 1; ty < hi; ty += 2) {
                    const int row = (ty - 1) / 2 - rowFrom;
                    if (row < 0 || row >= rows) continue;
                    visit(static_cast<size_t>(row), a.x + (ty - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
        });
    };
    eachCrossing([&](size_t row, int32_t) { ++crossingRows[row + 1]; });
    for (size_t r = 1; r < crossingRows.size(); ++r) crossingRows[r] += crossingRows[r - 1];
    crossingXs.resize(crossingRows.back());
    crossingFill.assign(crossingRows.begin(), crossingRows.end() - 1);
    eachCrossing([&](size_t row, int32_t cx) { crossingXs[crossingFill[row]++] = cx; });
    for (int r = 0; r < rows; ++r) {
        int32_t* xs = crossingXs.data() + crossingRows[static_cast<size_t>(r)];
        const size_t count = crossingRows[static_cast<size_t>(r) + 1] - crossingRows[static_cast<size_t>(r)];
        // Rows cross an outline a few times: two for most.
        for (size_t i = 1; i < count; ++i)
            for (size_t j = i; j > 0 && xs[j - 1] > xs[j]; --j) std::swap(xs[j - 1], xs[j]);
        const int y = rowFrom + r;
        uint8_t* row = bitmap.Row(y);
        for (size_t i = 0; i + 1 < count; i += 2) {
            // Centres 2x + 1 strictly between the two crossings; crossings lie
            // on pixel edges (even) or corner cuts (odd), never on a centre.
            const int x0 = std::max(0, (xs[i] + 1) / 2), x1 = std::min(bitmap.Width(), xs[i + 1] / 2);
            if (x0 >= x1) continue;
            spanSink(y, x0, x1, row + x0);
            std::fill(row + x0, row + x1, uint8_t{0});
        }
    }
}

// Leaves parts holding stale outline indices, so BuildParts must follow. Islands in the holes are
// parts of their own and keep their outlines.
void SpriteShape::RemoveOutlinesOf(size_t part, std::vector<TracedOutline>* movedTo) {
    std::vector<bool> remove(outlines.size(), false);
    remove[parts[part].outer] = true;
    for (size_t h : parts[part].holes) remove[h] = true;
    size_t kept = 0;
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (remove[i]) {
            if (movedTo) movedTo->push_back(std::move(outlines[i]));
            continue;
        }
        if (kept != i) outlines[kept] = std::move(outlines[i]);
        ++kept;
    }
    outlines.resize(kept);
}

SpriteShape SpriteShape::ExtractPart(size_t part, PixelBox& crop, std::vector<PixelBox>* taken,
                                     size_t* rimPixels) {
    crop = {};
    if (rimPixels) *rimPixels = 0;
    if (part >= parts.size() || HasChanges()) return {};
    const uint32_t id = parts[part].id;
    crop = parts[part].bounds.Expanded(1).Intersect(bitmap.Bounds());
    // The crop is written once, row by row from its bottom: the spans come
    // in row order, and only the gaps between them are cleared, not the
    // bytes copied over them. The faint rim comes first, so it is set after.
    const size_t cropWidth = static_cast<size_t>(crop.Width());
    std::vector<uint8_t> pixels;
    pixels.reserve(cropWidth * static_cast<size_t>(crop.Height()));
    rim.clear();
    TakePixels(
        part,
        [&](int x, int y, uint8_t a) {
            rim.push_back({x, y, a});
        },
        [&](int y, int x0, int x1, const uint8_t* from) {
            const size_t at =
                static_cast<size_t>(y - crop.y0) * cropWidth + static_cast<size_t>(x0 - crop.x0);
            const size_t bytes = static_cast<size_t>(x1 - x0);
            if (pixels.size() < at) pixels.resize(at);
            // Spans never overlap, but one that did must still land in place.
            const size_t overlap = std::min(bytes, pixels.size() - at);
            std::copy(from, from + overlap, pixels.begin() + static_cast<std::ptrdiff_t>(at));
            pixels.insert(pixels.end(), from + overlap, from + bytes);
            if (taken) taken->push_back({x0, y, x1, y + 1});
        });
    SpriteShape out(AlphaBitmap(crop.Width(), crop.Height(), std::move(pixels)), settings);
    for (const RimPixel& r : rim) out.bitmap.Set(r.x - crop.x0, r.y - crop.y0, r.alpha);
    if (taken) {
        for (const RimPixel& r : rim) taken->push_back({r.x, r.y, r.x + 1, r.y + 1});
        if (rimPixels) *rimPixels = rim.size();
    }

    std::vector<TracedOutline> moved;
    RemoveOutlinesOf(part, &moved);
    const int32_t dx = 2 * crop.x0, dy = 2 * crop.y0;
    const Vec2 shift{static_cast<float>(crop.x0), static_cast<float>(crop.y0)};
    for (TracedOutline& t : moved) {
        Outline& o = t.outline;
        for (LatticePoint& p : o.points) {
            p.x -= dx;
            p.y -= dy;
        }
        o.minX -= dx;
        o.maxX -= dx;
        o.minY -= dy;
        o.maxY -= dy;
        o.seedX -= crop.x0;
        o.seedY -= crop.y0;
        o.momentX -= o.area * crop.x0;
        o.momentY -= o.area * crop.y0;
    }
    out.outlines = std::move(moved);
    out.nextId = nextId;
    out.traced = true;
    // Its tiles' pieces go along on the same grid, so none is decomposed again.
    out.tileOriginX = tileOriginX - crop.x0;
    out.tileOriginY = tileOriginY - crop.y0;
    for (auto& [key, components] : tiles)
        for (auto it = components.begin(); it != components.end();) {
            if (it->part != id) {
                ++it;
                continue;
            }
            TileComponent c = std::move(*it);
            it = components.erase(it);
            // Its pixels left the tile, and the tile's trace with them.
            tileTraces.erase(key);
            c.seedX -= crop.x0;
            c.seedY -= crop.y0;
            ConvexCover pieces = *c.pieces;
            for (auto& piece : pieces)
                for (Vec2& p : piece) p -= shift;
            c.pieces = std::make_shared<const ConvexCover>(std::move(pieces));
            out.tiles[key].push_back(std::move(c));
        }
    covers.erase(id);
    out.BuildParts();
    BuildParts();
    return out;
}

PixelBox SpriteShape::ErasePart(size_t part) {
    if (part >= parts.size() || HasChanges()) return {};
    PixelBox box;
    TakePixels(
        part,
        [&](int x, int y, uint8_t) {
            box = box.Union({x, y, x + 1, y + 1});
        },
        [&](int y, int x0, int x1, const uint8_t*) {
            box = box.Union({x0, y, x1, y + 1});
        });
    const uint32_t id = parts[part].id;
    covers.erase(id);
    for (auto& [key, components] : tiles)
        if (std::erase_if(components, [&](const TileComponent& c) { return c.part == id; }))
            tileTraces.erase(key);
    RemoveOutlinesOf(part, nullptr);
    BuildParts();
    return box;
}

}  // namespace engine
