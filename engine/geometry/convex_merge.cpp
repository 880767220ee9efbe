#include "engine/geometry/convex_merge.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace engine::geometry {
namespace {

uint64_t EdgeKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

}  // namespace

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
    std::unordered_map<uint64_t, size_t> owner;
    owner.reserve(pieces.size() * 4);
    auto addEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner[EdgeKey(v[k], v[(k + 1) % v.size()])] = i;
    };
    auto dropEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner.erase(EdgeKey(v[k], v[(k + 1) % v.size()]));
    };
    for (size_t i = 0; i < pieces.size(); ++i) addEdges(i);

    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!alive[i]) continue;
            for (size_t k = 0; k < pieces[i].size(); ++k) {
                const int u = pieces[i][k], v = pieces[i][(k + 1) % pieces[i].size()];
                auto it = owner.find(EdgeKey(v, u));
                if (it == owner.end() || it->second == i || !alive[it->second]) continue;
                const size_t j = it->second;
                Piece joined = JoinAlong(pieces[i], pieces[j], u, v);
                if (!accept(joined, u, v)) continue;
                dropEdges(i);
                dropEdges(j);
                alive[j] = false;
                pieces[j].clear();
                pieces[i] = std::move(joined);
                addEdges(i);
                progress = true;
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
