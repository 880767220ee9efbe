#pragma once
// The geometry of a destructible sprite: its alpha bitmap, the outlines
// traced around the opaque pixels, the separate parts they bound and the
// convex polygons covering each part. Kept up to date incrementally: after
// pixels change, only outlines passing through the changed boxes are traced
// again, and only parts whose outlines changed are decomposed again.
//
// All coordinates are pixel units of the bitmap (pixel (x, y) covers
// [x, x + 1] x [y, y + 1]); nothing here knows about objects or the world.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/destructible/alpha_bitmap.h"
#include "engine/destructible/outline_tracer.h"
#include "engine/destructible/pixel_box.h"

namespace engine {

struct ShapeSettings {
    uint8_t alphaThreshold = 128;    // opaque at or above
    float simplifyTolerance = 1.0f;  // pixels an outline may move when simplified
};

using ConvexCover = std::vector<std::vector<Vec2>>;

// Covers are made tile by tile: a cut decomposes again only the tiles whose
// pixels it changed, however big the part or however many holes it has.
constexpr int kCoverTileSide = 128;

// One 4-connected part of opaque pixels.
struct ShapePart {
    uint32_t id = 0;            // the id of its outer outline
    size_t outer = 0;           // index into the shape's outlines
    std::vector<size_t> holes;  // indices of the outlines of its holes
    double area = 0;            // square pixels inside the outlines, holes taken out
    Vec2 centroid;
    PixelBox bounds;  // the pixels its outer outline runs around
    // Its convex pieces by group of pixels within a tile: a group that did
    // not change keeps its pointer, so colliders remake only what did.
    std::vector<std::shared_ptr<const ConvexCover>> chunks;

    // All its pieces in one list (empty for a sliver), put together when
    // asked: colliders take them chunk by chunk.
    ConvexCover Cover() const;
};

struct ShapeUpdate {
    bool full = false;  // traced from scratch
    size_t outlinesTraced = 0;
    size_t partsDecomposed = 0;  // parts whose cover changed
    size_t tilesDecomposed = 0;
};

class SpriteShape {
  public:
    SpriteShape() = default;
    // Traced at the first Update.
    SpriteShape(AlphaBitmap bitmap, ShapeSettings settings);

    const AlphaBitmap& Bitmap() const { return bitmap; }
    // Edit pixels in place, then say where with MarkChanged.
    AlphaBitmap& EditBitmap() { return bitmap; }
    void MarkChanged(const PixelBox& box);
    bool HasChanges() const { return !traced || !pending.empty(); }
    bool Traced() const { return traced; }
    const ShapeSettings& Settings() const { return settings; }
    bool IsOpaque(int x, int y) const { return bitmap.At(x, y) >= Threshold(); }

    // Brings outlines, parts and covers up to date: everything the first
    // time, afterwards only what the changes reached.
    ShapeUpdate Update();
    // Forgets what was traced and does everything again.
    ShapeUpdate RebuildAll();
    // Bitmap, outlines, parts and covers, without the working memory of
    // tracing: a shape to cut that need not be traced again.
    SpriteShape CopyTraced() const;

    size_t OutlineCount() const { return outlines.size(); }
    const Outline& OutlineAt(size_t i) const { return outlines[i].outline; }
    const std::vector<ShapePart>& Parts() const { return parts; }
    // The part holding an opaque pixel, or -1.
    int PartAt(int x, int y) const;
    // Sums over the parts.
    double Area() const;
    Vec2 Centroid() const;

    // Moves a part's pixels, with the faint pixels at its rim, into a shape
    // of its own cropped to them; `crop` says where the crop lay in this
    // bitmap. Its outlines and cover move along, so neither shape is traced
    // again. Other parts are not touched.
    // `taken`, when given, receives the runs of pixels that moved, in this
    // bitmap's rows, so pixels kept alongside can follow row by row: first
    // the part's spans, row by row from the bottom and left to right within
    // a row, then the rim's faint pixels one by one, `rimPixels` of them.
    SpriteShape ExtractPart(size_t part, PixelBox& crop, std::vector<PixelBox>* taken = nullptr,
                            size_t* rimPixels = nullptr);
    // Clears a part's pixels (and its rim); returns the box they were in.
    PixelBox ErasePart(size_t part);

  private:
    struct TracedOutline {
        Outline outline;
        uint32_t parent = 0;  // holes: the id of the outer outline around them
    };
    // The pieces covering one 4-connected group of a part's pixels within
    // a tile (a part may cross a tile more than once).
    struct TileComponent {
        uint32_t part = 0;         // the id of the part it belongs to; 0 until known
        int seedX = 0, seedY = 0;  // one of its pixels
        std::shared_ptr<const ConvexCover> pieces;
    };
    using TileKey = std::pair<int, int>;
    struct TileKeyHash {
        size_t operator()(const TileKey& k) const {
            return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(k.first)) << 32) |
                                         static_cast<uint32_t>(k.second));
        }
    };

    uint8_t Threshold() const { return std::max<uint8_t>(settings.alphaThreshold, 1); }
    void AddTraced(std::vector<Outline>& fresh, std::vector<size_t>& freshIndices);
    void AssignParents(const std::vector<size_t>& freshIndices);
    // Parts from the outlines, tiles decomposed again where pixels changed,
    // and covers put together again for the parts whose tiles changed.
    ShapeUpdate BuildParts(const std::vector<PixelBox>& changed = {},
                           const std::vector<size_t>& freshIndices = {});
    int TileOf(int pixel, int origin) const;
    // `changed`: the boxes of pixels changed since the tile was last
    // decomposed, when it was; only outlines they reach are traced again.
    void DecomposeTile(const TileKey& key, const std::vector<PixelBox>& changed);
    // Pixels of a part and of its rim, cleared from this bitmap as they are taken.
    template <class PixelSink, class SpanSink>
    void TakePixels(size_t part, PixelSink&& sink, SpanSink&& spanSink);
    void RemoveOutlinesOf(size_t part, std::vector<TracedOutline>* movedTo);

    AlphaBitmap bitmap;
    ShapeSettings settings;
    bool traced = false;
    std::vector<PixelBox> pending;
    std::vector<TracedOutline> outlines;
    std::vector<ShapePart> parts;
    // The chunks of each part, by part id.
    std::unordered_map<uint32_t, std::vector<std::shared_ptr<const ConvexCover>>> covers;
    std::unordered_map<TileKey, std::vector<TileComponent>, TileKeyHash> tiles;
    // What a tile was last made of: its outlines (in its own pixels) and the
    // pieces of each group, kept so that a cut traces again only the
    // outlines it reached and decomposes again only the groups whose
    // outlines changed. A tile whose pixels left by another way has none.
    struct TileOutline {
        Outline outline;
        std::vector<Vec2> simple;
        uint32_t serial = 0;
    };
    struct TileGroup {
        uint32_t outer = 0;           // serial of its outer outline
        std::vector<uint32_t> holes;  // serials of its holes, in order
        ConvexCover pieces;           // in this bitmap's pixels
    };
    struct TileTrace {
        PixelBox box;
        std::vector<TileOutline> outlines;  // in the order a whole scan finds them
        std::vector<TileGroup> groups;
        uint32_t nextSerial = 1;
    };
    std::unordered_map<TileKey, TileTrace, TileKeyHash> tileTraces;
    // Where tile (0, 0) starts in this bitmap: a piece cut out keeps the
    // grid of the sprite it came from, so its tiles came along whole.
    int tileOriginX = 0, tileOriginY = 0;
    AlphaBitmap tileBitmap;
    OutlineTracer tileTracer;
    uint32_t nextId = 1;
    OutlineTracer tracer;
    // Where the rows of a part being taken cross its outlines (doubled x),
    // row by row: row r's from crossingRows[r] to crossingRows[r + 1].
    std::vector<uint32_t> crossingRows, crossingFill;
    std::vector<int32_t> crossingXs;
    struct RimPixel {
        int x, y;
        uint8_t alpha;
    };
    std::vector<RimPixel> rim;
};

}  // namespace engine
