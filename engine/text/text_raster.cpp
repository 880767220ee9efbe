/*
 * Draws a finished layout into an RGBA image and grows an outline from such an image.
 * RasterizeText has SDL_ttf render each run in white and stamps its coverage into all four
 * channels, so colour can be applied later. GrowOutline reads that coverage back, finds the
 * nearest inked pixel for each pixel in two passes, down the columns and then along the rows, and
 * turns the distance into the outline's coverage.
 */
#include "engine/text/text_raster.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace engine {
namespace {

// Copies the coverage of a blended (ARGB8888) glyph surface in, keeping
// the higher coverage where runs touch.
void Stamp(const SDL_Surface& s, int left, int top, Image& out) {
    for (int y = 0; y < s.h; ++y) {
        int oy = top + y;
        // A surface may reach past the image on any side; what falls outside is dropped.
        if (oy < 0 || oy >= out.height) continue;
        // The pitch is in bytes and may exceed the width of a row, so the step is made on a byte
        // pointer.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            int ox = left + x;
            if (ox < 0 || ox >= out.width) continue;
            auto a = static_cast<uint8_t>(row[x] >> 24);
            uint8_t* px = &out.rgba[(static_cast<size_t>(oy) * static_cast<size_t>(out.width) +
                                     static_cast<size_t>(ox)) *
                                    4];
            // Takes the larger value instead of adding: 120 stamped over 200 leaves 200, so
            // overlapping runs show no bright seam.
            if (a > px[3]) std::memset(px, a, 4);
        }
    }
}

}  // namespace

// The text must be the one the layout was made from, because runs hold only byte offsets into it.
// The padding goes on both sides, hence twice in each dimension.
void RasterizeText(const TextLayout& layout, std::string_view text, int pad, Image& out) {
    out.width = static_cast<int>(std::ceil(layout.width)) + 2 * pad;
    out.height = static_cast<int>(std::ceil(layout.height)) + 2 * pad;
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    std::string piece;
    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : layout.lines)
        for (const TextRun& run : line.runs) {
            if (!run.face || run.end <= run.begin) continue;
            auto* font = static_cast<TTF_Font*>(run.face->font);
            TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(font, ScriptTag(run.script));
            piece.assign(text.substr(run.begin, run.end - run.begin));
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.c_str(), white);
            if (!s) continue;  // only spaces, or nothing SDL_ttf can draw
            int left = pad + static_cast<int>(std::lround(run.x));
            // The surface's top lies the face's ascent above the baseline: with pad 5, baseline 20
            // and ascent 16, it starts at row 9.
            int top = pad + static_cast<int>(std::lround(line.baseline)) - run.face->ascent;
            if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
            Stamp(*s, left, top, out);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
}

namespace {

// Stands for a column without ink. It is finite because two infinities would subtract to NaN in
// DistanceLine.
constexpr double kFar = 1e20;

// Squared distance transform of one line (Felzenszwalb and Huttenlocher):
// out[q] = min over p of (q - p)^2 + f[p], and which p gives it.
void DistanceLine(const std::vector<double>& f, std::vector<double>& out, std::vector<int>& nearest,
                  std::vector<int>& v, std::vector<double>& z) {
    int n = static_cast<int>(f.size());
    // Each f[p] raises a parabola at p. v lists those that form the lower envelope, and v[k] is
    // the lowest from z[k] to z[k + 1]. The input needs at least one element, as z[1] is written.
    v.assign(static_cast<size_t>(n), 0);
    z.assign(static_cast<size_t>(n) + 1, 0);
    auto sq = [](int x) { return static_cast<double>(x) * x; };
    const double inf = std::numeric_limits<double>::infinity();
    int k = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        double s = 0;
        for (;;) {
            int p = v[static_cast<size_t>(k)];
            // Where the parabola of q crosses that of p and becomes the lower one. For f = {4, 0}
            // this is (1 - 4) / 2 = -1.5, left of the whole line, so both pixels take element 1,
            // with distances 1 and 0.
            s = ((f[static_cast<size_t>(q)] + sq(q)) - (f[static_cast<size_t>(p)] + sq(p))) / (2.0 * (q - p));
            // A crossing at or before the start of p's stretch means p is lowest nowhere, so it is
            // removed and q is tried against the one before.
            if (s > z[static_cast<size_t>(k)]) break;
            --k;  // never past 0: s is finite and z[0] is minus infinity
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = inf;
    }
    out.resize(static_cast<size_t>(n));
    nearest.resize(static_cast<size_t>(n));
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<size_t>(k) + 1] < q) ++k;
        int p = v[static_cast<size_t>(k)];
        out[static_cast<size_t>(q)] = sq(q - p) + f[static_cast<size_t>(p)];
        nearest[static_cast<size_t>(q)] = p;
    }
}

}  // namespace

void GrowOutline(const Image& ink, float radius, Image& out) {
    out.width = ink.width;
    out.height = ink.height;
    out.rgba.assign(ink.rgba.size(), 0);
    // Written as a negation so that a NaN radius also leaves the output blank.
    if (ink.Empty() || !(radius > 0)) return;
    int w = ink.width, h = ink.height;
    auto coverage = [&](int x, int y) {
        return ink.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] /
               255.0f;
    };
    // For every pixel, the nearest inked pixel: first down each column,
    // then along each row over the columns' answers. Linear in the pixels
    // whatever the radius.
    std::vector<double> columnDistance(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<int> columnNearest(columnDistance.size());
    for (int x = 0; x < w; ++x) {
        int last = -1;
        for (int y = 0; y < h; ++y) {
            if (coverage(x, y) > 0) last = y;
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            columnNearest[i] = last;
        }
        last = -1;
        for (int y = h - 1; y >= 0; --y) {
            if (coverage(x, y) > 0) last = y;
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            int above = columnNearest[i];
            // Above comes from the downward sweep, last from this upward one; -1 means no ink on
            // that side, and a tie goes to above. With ink in rows 2 and 8, row 5 picks 2 at
            // squared distance 9, and row 6 picks 8 at 4.
            int pick = above < 0 ? last : last < 0 ? above : (y - above <= last - y ? above : last);
            columnNearest[i] = pick;
            columnDistance[i] = pick < 0 ? kFar : static_cast<double>(y - pick) * (y - pick);
        }
    }
    std::vector<double> f(static_cast<size_t>(w)), d;
    std::vector<int> nearestX, v;
    std::vector<double> z;
    for (int y = 0; y < h; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) f[static_cast<size_t>(x)] = columnDistance[row + static_cast<size_t>(x)];
        DistanceLine(f, d, nearestX, v, z);
        for (int x = 0; x < w; ++x) {
            double squared = d[static_cast<size_t>(x)];
            // Reached only when no column has ink, so the pixel stays clear.
            if (squared >= kFar) continue;
            int sx = nearestX[static_cast<size_t>(x)];
            // The row pass gives the source's column, and that column's own answer gives its row.
            int sy = columnNearest[row + static_cast<size_t>(sx)];
            // A half-covered edge pixel holds the glyph's edge half a pixel
            // nearer, so the outline's edge is as smooth as the glyph's.
            float a =
                std::clamp(radius + coverage(sx, sy) - static_cast<float>(std::sqrt(squared)), 0.0f, 1.0f);
            // With radius 3 and a fully covered source, a pixel 3 away gets 255, one at the square
            // root of 10 gets about 0.84 or 214, and one 4 away gets 0.
            std::memset(&out.rgba[(row + static_cast<size_t>(x)) * 4], static_cast<int>(std::lround(a * 255)),
                        4);
        }
    }
}

}  // namespace engine
