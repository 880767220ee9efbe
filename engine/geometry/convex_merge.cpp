/*
 * Fuses pieces, given as rings of vertex indices, into fewer and larger ones. A hash index records
 * which piece holds each directed edge, and two pieces are neighbours when one holds u->v and the
 * other v->u. MergeConvex walks the edges of a live piece, looks up the reverse edge, joins the
 * two rings and lets the caller's test accept, tidy or refuse the result. Index and pieces have to
 * change in step, or a lookup would name a piece that no longer has the edge.
 */
#include "engine/geometry/convex_merge.h"

#include <algorithm>
#include <cstdint>

namespace engine::geometry {
namespace {

// Direction is part of the key: 1->2 gives 0x100000002 and 2->1 gives 0x200000001, so the two
// sides of a shared edge have separate entries.
uint64_t EdgeKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Which piece holds each directed edge: open addressing in two flat arrays,
// so a triangulation of thousands of edges costs no allocation an edge.
class EdgeOwners {
  public:
    explicit EdgeOwners(size_t edges) { Resize(edges * 2 + 16); }
    void Set(uint64_t key, size_t piece) {
        // At least half the slots stay empty, so every probe loop meets kEmpty and ends. With 16
        // slots and 8 used, the table doubles before the next insertion.
        if (2 * (used + 1) > keys.size()) Resize(keys.size() * 2);
        size_t i = Home(key), free = kNone;
        for (; keys[i] != kEmpty; i = (i + 1) & mask) {
            if (keys[i] == key) {
                owners[i] = piece;
                return;
            }
            // A gone slot is only remembered for now, since the same key may still sit further
            // along. Reusing it leaves used unchanged.
            if (keys[i] == kGone && free == kNone) free = i;
        }
        if (free == kNone) {
            free = i;
            ++used;
        }
        keys[free] = key;
        owners[free] = piece;
    }
    // The piece holding the edge, or kNone.
    size_t Find(uint64_t key) const {
        for (size_t i = Home(key); keys[i] != kEmpty; i = (i + 1) & mask)
            if (keys[i] == key) return owners[i];
        return kNone;
    }
    void Erase(uint64_t key) {
        for (size_t i = Home(key); keys[i] != kEmpty; i = (i + 1) & mask)
            if (keys[i] == key) {
                // Marking the slot gone, not empty, keeps keys that were pushed past it reachable.
                keys[i] = kGone;
                return;
            }
    }
    static constexpr size_t kNone = static_cast<size_t>(-1);

  private:
    // Vertex indices are never negative, so no edge has these keys.
    static constexpr uint64_t kEmpty = ~uint64_t{0}, kGone = ~uint64_t{0} - 1;
    size_t Home(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    }
    // Capacity is a power of two so that mask can wrap indices: three edges ask for 22 slots and
    // get 32. Gone slots are not carried over.
    void Resize(size_t wanted) {
        size_t capacity = 16;
        while (capacity < wanted) capacity *= 2;
        std::vector<uint64_t> oldKeys(capacity, kEmpty);
        std::vector<size_t> oldOwners(capacity);
        oldKeys.swap(keys);
        oldOwners.swap(owners);
        mask = capacity - 1;
        used = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != kEmpty && oldKeys[i] != kGone) Set(oldKeys[i], oldOwners[i]);
    }
    std::vector<uint64_t> keys;
    std::vector<size_t> owners;
    size_t mask = 0, used = 0;  // used: slots not empty, the gone ones too
};

}  // namespace

// With a = {0,1,2}, b = {0,2,3}, u = 2 and v = 0, a gives 0,1,2 and b adds 3.
Piece JoinAlong(const Piece& a, const Piece& b, int u, int v) {
    const size_t na = a.size(), nb = b.size();
    const size_t ia = static_cast<size_t>(std::find(a.begin(), a.end(), v) - a.begin());
    const size_t ib = static_cast<size_t>(std::find(b.begin(), b.end(), u) - b.begin());
    Piece ring;
    ring.reserve(na + nb - 2);
    for (size_t k = 0; k < na; ++k) ring.push_back(a[(ia + k) % na]);      // v ... u
    for (size_t k = 1; k + 1 < nb; ++k) ring.push_back(b[(ib + k) % nb]);  // after u, before v
    return ring;
}

std::vector<Piece> MergeConvex(std::vector<Piece> pieces, const MergeTest& accept, MergePasses passes) {
    std::vector<bool> alive(pieces.size(), true);
    size_t edges = 0;
    for (const Piece& p : pieces) edges += p.size();
    EdgeOwners owner(edges);
    auto addEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner.Set(EdgeKey(v[k], v[(k + 1) % v.size()]), i);
    };
    auto dropEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner.Erase(EdgeKey(v[k], v[(k + 1) % v.size()]));
    };
    for (size_t i = 0; i < pieces.size(); ++i) addEdges(i);

    // Each merge retires one piece, so the sweeps must come to an end.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!alive[i]) continue;
            for (size_t k = 0; k < pieces[i].size(); ++k) {
                const int u = pieces[i][k], v = pieces[i][(k + 1) % pieces[i].size()];
                const size_t j = owner.Find(EdgeKey(v, u));
                if (j == EdgeOwners::kNone || j == i || !alive[j]) continue;
                Piece joined = JoinAlong(pieces[i], pieces[j], u, v);
                // A refusal leaves pieces and index as they were, since joined is a separate ring.
                if (!accept(joined, u, v)) continue;
                // Erasing reads the old rings, so it comes before either is cleared or replaced.
                dropEdges(i);
                dropEdges(j);
                alive[j] = false;
                pieces[j].clear();
                pieces[i] = std::move(joined);
                addEdges(i);
                progress = true;
                // The loop's ++k wraps this to 0.
                k = static_cast<size_t>(-1);  // look again around the grown piece
            }
        }
        if (passes == MergePasses::One) break;
    }
    std::vector<Piece> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (alive[i]) out.push_back(std::move(pieces[i]));
    return out;
}

}  // namespace engine::geometry
