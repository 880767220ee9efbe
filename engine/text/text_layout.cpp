#include "engine/text/text_layout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text/bidi.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"
#include "engine/text/utf8.h"

namespace engine {

float HorizontalFactor(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter:
            return 0.5f;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            return 1;
        default:
            return 0;
    }
}

float VerticalFactor(TextAlignment a) {
    switch (a) {
        case TextAlignment::MiddleLeft:
        case TextAlignment::MiddleCenter:
        case TextAlignment::MiddleRight:
            return 0.5f;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight:
            return 1;
        default:
            return 0;
    }
}

namespace {

class Layouter {
  public:
    // `out` is laid over: its lines and their runs are reused.
    Layouter(FontLibrary& fonts, const FontAsset& asset, std::string_view text, const TextStyle& style,
             TextLayout& out)
        : fonts(fonts),
          asset(asset),
          text(text),
          style(style),
          out(out),
          p(fonts.Work()),
          faces(p.faces),
          asked(p.asked),
          scratch(p.piece) {}

    void Run();

  private:
    void ChooseRegion();
    void OpenFaces();
    const FontFace* FaceOf(size_t entry);
    void Prepare(size_t beginByte, size_t endByte);
    int FontFor(size_t i);
    float Measure(size_t from, size_t to);
    float MeasurePiece(int font, Script script, bool rtl, size_t from, size_t to);
    void Wrap(std::vector<std::pair<size_t, size_t>>& lines);
    void BuildLine(size_t from, size_t to, TextLine& line);
    TextLine& NextLine();

    FontLibrary& fonts;
    const FontAsset& asset;
    std::string_view text;
    const TextStyle& style;
    TextLayout& out;
    size_t usedLines = 0;
    // One paragraph at a time: what it knows about each of its code points.
    LayoutWork& p;
    int base = 0;                         // the paragraph's direction
    std::vector<const FontFace*>& faces;  // per chain entry; null when missing or not yet asked for
    std::vector<bool>& asked;             // per chain entry: whether the library was asked for it
    int fallback = -1;                    // first face that opened
    std::string& scratch;
};

TextLine& Layouter::NextLine() {
    if (usedLines == out.lines.size()) out.lines.emplace_back();
    TextLine& line = out.lines[usedLines++];
    std::vector<TextRun> runs = std::move(line.runs);
    runs.clear();
    line = TextLine{};
    line.runs = std::move(runs);
    return line;
}

// A language other than Auto settles the region even when that leaves it empty. Auto scans the
// whole text, and kana is tested first because Japanese mixes it with Han: one kana among many Han
// characters still gives "JP".
void Layouter::ChooseRegion() {
    out.region = CjkRegion(style.language);
    if (!out.region.empty() || style.language != TextLanguage::Auto) return;
    bool kana = false, hangul = false, han = false;
    for (size_t pos = 0; pos < text.size();) {
        Script s = ScriptOf(DecodeUtf8(text, pos));
        kana |= s == Script::Hiragana || s == Script::Katakana;
        hangul |= s == Script::Hangul;
        han |= s == Script::Han;
    }
    out.region = kana ? "JP" : hangul ? "KR" : han ? "SC" : "";
}

void Layouter::OpenFaces() {
    // Only the first face that opens is needed before any character asks
    // for more: a label in one script never opens the faces of the others
    // (a CJK collection costs milliseconds to open at every new size).
    faces.assign(asset.chain.size(), nullptr);
    asked.assign(asset.chain.size(), false);
    for (size_t i = 0; i < asset.chain.size() && fallback < 0; ++i)
        if (FaceOf(i)) fallback = static_cast<int>(i);
}

const FontFace* Layouter::FaceOf(size_t entry) {
    if (!asked[entry]) {
        asked[entry] = true;
        faces[entry] = fonts.Face(asset, entry, out.region, style.pixelSize);
    }
    return faces[entry];
}

int Layouter::FontFor(size_t i) {
    // The first face of the chain that has it, asked for in chain order.
    for (size_t f = 0; f < faces.size(); ++f)
        if (const FontFace* face = FaceOf(f); face && face->Has(p.cps[i])) return static_cast<int>(f);
    return -1;
}

void Layouter::Prepare(size_t beginByte, size_t endByte) {
    p.cps.clear();
    p.bytes.clear();
    for (size_t pos = beginByte; pos < endByte;) {
        p.bytes.push_back(pos);
        p.cps.push_back(DecodeUtf8(text.substr(0, endByte), pos));
    }
    p.bytes.push_back(endByte);
    size_t n = p.cps.size();
    p.script.resize(n);
    p.font.assign(n, -1);
    for (size_t i = 0; i < n; ++i) p.script[i] = ScriptOf(p.cps[i]);

    // Letters go to the first font that has them.
    auto isLetter = [&](size_t i) {
        return p.script[i] != Script::Common && p.script[i] != Script::Inherited;
    };
    for (size_t i = 0; i < n; ++i)
        if (isLetter(i)) {
            int f = FontFor(i);
            p.font[i] = f >= 0 ? f : fallback;
        }
    // Marks stay with their letter; spaces, digits and punctuation with the
    // font before them, else the one after, when it has them.
    for (size_t i = 0; i < n; ++i) {
        if (isLetter(i)) continue;
        if (p.script[i] == Script::Inherited && i > 0) {
            p.font[i] = p.font[i - 1];
            continue;
        }
        auto has = [&](int f) { return f >= 0 && faces[static_cast<size_t>(f)]->Has(p.cps[i]); };
        int before = i > 0 ? p.font[i - 1] : -1;
        int after = -1;
        for (size_t j = i + 1; j < n; ++j)
            if (isLetter(j)) {
                after = p.font[j];
                break;
            }
        if (has(before))
            p.font[i] = before;
        else if (has(after))
            p.font[i] = after;
        else {
            int f = FontFor(i);
            p.font[i] = f >= 0 ? f : fallback;
        }
    }
    // Scripts for shaping: the neutral ones take their neighbour's.
    Script last = Script::Common;
    for (size_t i = 0; i < n; ++i) {
        if (isLetter(i))
            last = p.script[i];
        else
            p.script[i] = last;
    }
    Script next = Script::Common;
    for (size_t i = n; i-- > 0;) {
        if (p.script[i] != Script::Common)
            next = p.script[i];
        else
            p.script[i] = next;
    }
    // Han and kana shape alike; keeping them in one run keeps a Japanese
    // sentence in one piece.
    for (size_t i = 0; i < n; ++i)
        if (p.script[i] == Script::Hiragana || p.script[i] == Script::Katakana) p.script[i] = Script::Han;
    base = ResolveBidiLevels(p.cps, p.level, p.bidi);
}

// Sets direction and script before each measurement, because the font keeps whatever the previous
// piece set. The rasterizer sets the same two, so the width matches what is drawn. No font, an
// empty range or a failed measurement counts as 0.
float Layouter::MeasurePiece(int font, Script script, bool rtl, size_t from, size_t to) {
    if (font < 0 || from >= to) return 0;
    const FontFace* face = faces[static_cast<size_t>(font)];
    auto* f = static_cast<TTF_Font*>(face->font);
    TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, ScriptTag(script));
    // SDL_ttf wants a terminated string, which a slice of the text is not.
    scratch.assign(text.substr(p.bytes[from], p.bytes[to] - p.bytes[from]));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, scratch.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Width of code points [from, to) of the paragraph, piece by piece.
float Layouter::Measure(size_t from, size_t to) {
    float w = 0;
    for (size_t i = from; i < to;) {
        size_t j = i + 1;
        // The same split as in BuildLine, so a range measures the same here as when it becomes a
        // line.
        while (j < to && p.font[j] == p.font[i] && p.script[j] == p.script[i] && p.level[j] == p.level[i])
            ++j;
        w += MeasurePiece(p.font[i], p.script[i], p.level[i] % 2 == 1, i, j);
        i = j;
    }
    return w;
}

// The ranges are code point indices that cover the paragraph without gaps; spaces at a line's end
// stay in its range until BuildLine trims them. An empty paragraph gives one empty range, so a
// blank line keeps its place.
void Layouter::Wrap(std::vector<std::pair<size_t, size_t>>& lines) {
    size_t n = p.cps.size();
    if (style.wrapWidth <= 0 || n == 0) {
        lines.emplace_back(0, n);
        return;
    }
    auto breakBefore = [&](size_t i) {
        char32_t prev = p.cps[i - 1], cur = p.cps[i];
        // Asks ScriptOf rather than p.script, where Prepare has already replaced Inherited with a
        // neighbour's script.
        if (IsSpace(cur) || ScriptOf(cur) == Script::Inherited) return false;
        if (IsSpace(prev)) return true;
        if (!BreaksAroundIdeograph(prev) && !BreaksAroundIdeograph(cur)) return false;
        return !MayNotStartLine(cur) && !MayNotEndLine(prev);
    };
    // Segments: a word and the spaces after it.
    float limit = style.wrapWidth + 0.5f;
    size_t lineStart = 0;
    float lineWidth = 0;  // of the segments on the line, spaces included
    size_t segStart = 0;
    while (segStart < n) {
        size_t wordEnd = segStart + 1;
        while (wordEnd < n && !IsSpace(p.cps[wordEnd]) && !breakBefore(wordEnd)) ++wordEnd;
        size_t segEnd = wordEnd;
        while (segEnd < n && IsSpace(p.cps[segEnd])) ++segEnd;
        float word = Measure(segStart, wordEnd);
        // The word is tested without its trailing spaces, which may hang over the edge. With
        // wrapWidth 100 and 60 pixels on the line, a word of 40 fits, while one of 45 starts a new
        // line.
        if (segStart > lineStart && lineWidth + word > limit) {
            lines.emplace_back(lineStart, segStart);
            lineStart = segStart;
            lineWidth = 0;
        }
        if (segStart == lineStart && word > limit) {
            // Longer than a line: as many characters as fit, at least one
            // (with its marks), and the rest goes on.
            size_t cut = segStart + 1;
            while (cut < wordEnd && ScriptOf(p.cps[cut]) == Script::Inherited) ++cut;
            for (size_t c = cut; c < wordEnd;) {
                size_t next = c + 1;
                while (next < wordEnd && ScriptOf(p.cps[next]) == Script::Inherited) ++next;
                // Measured from the segment's start each time, since shaping and kerning make a
                // piece's width differ from the sum of its characters.
                if (Measure(segStart, next) > limit) break;
                cut = next;
                c = next;
            }
            // When cut has reached wordEnd, the word is a single character with its marks and
            // cannot be split, so it goes on the line although it is too wide. Otherwise the rest
            // is taken up again as a new segment.
            if (cut < wordEnd) {
                lines.emplace_back(segStart, cut);
                lineStart = segStart = cut;
                lineWidth = 0;
                continue;
            }
        }
        lineWidth += Measure(segStart, segEnd);
        segStart = segEnd;
    }
    lines.emplace_back(lineStart, n);
}

void Layouter::BuildLine(size_t from, size_t to, TextLine& line) {
    while (to > from && IsSpace(p.cps[to - 1])) --to;
    line.begin = p.bytes[from];
    line.end = p.bytes[to];
    line.rightToLeft = base == 1;
    std::vector<TextRun>& logical = p.logical;
    std::vector<uint8_t>& levels = p.runLevels;
    logical.clear();
    levels.clear();
    for (size_t i = from; i < to;) {
        size_t j = i + 1;
        while (j < to && p.font[j] == p.font[i] && p.script[j] == p.script[i] && p.level[j] == p.level[i])
            ++j;
        TextRun run;
        run.begin = p.bytes[i];
        run.end = p.bytes[j];
        run.face = p.font[i] >= 0 ? faces[static_cast<size_t>(p.font[i])] : nullptr;
        run.script = p.script[i];
        run.level = p.level[i];
        run.rightToLeft = run.level % 2 == 1;
        run.width = MeasurePiece(p.font[i], run.script, run.rightToLeft, i, j);
        logical.push_back(run);
        levels.push_back(p.level[i]);
        i = j;
    }
    std::vector<size_t>& order = p.order;
    VisualOrder(levels, order);
    float x = 0;
    for (size_t k : order) {
        TextRun run = logical[k];
        run.x = x;
        x += run.width;
        line.runs.push_back(run);
    }
    line.width = x;
}

void Layouter::Run() {
    out.width = out.height = out.ascent = out.descent = out.lineHeight = 0;
    out.region = {};
    ChooseRegion();
    OpenFaces();
    std::vector<std::pair<size_t, size_t>>& ranges = p.ranges;
    for (size_t start = 0; start <= text.size();) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        size_t contentEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        Prepare(start, contentEnd);
        ranges.clear();
        Wrap(ranges);
        for (auto [a, b] : ranges) BuildLine(a, b, NextLine());
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (text.empty()) usedLines = 0;
    out.lines.resize(usedLines);

    // Lines are spaced by the tallest face the label uses, so a line of
    // Latin under a line of Arabic does not collide with it.
    for (const TextLine& line : out.lines)
        for (const TextRun& run : line.runs)
            if (run.face) {
                out.ascent = std::max(out.ascent, static_cast<float>(run.face->ascent));
                out.descent = std::max(out.descent, static_cast<float>(run.face->descent));
                out.lineHeight = std::max(out.lineHeight, static_cast<float>(run.face->lineSkip));
            }
    if (out.lineHeight == 0 && fallback >= 0) {
        const FontFace* f = faces[static_cast<size_t>(fallback)];
        out.ascent = static_cast<float>(f->ascent);
        out.descent = static_cast<float>(f->descent);
        out.lineHeight = static_cast<float>(f->lineSkip);
    }
    float spacing = out.lineHeight * std::max(0.0f, style.lineSpacing);
    for (const TextLine& line : out.lines) out.width = std::max(out.width, line.width);
    float h = HorizontalFactor(style.alignment);
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        line.baseline = out.ascent + static_cast<float>(i) * spacing;
        // Whole pixels, so glyphs land on the pixel grid they were drawn for.
        line.x = std::round((out.width - line.width) * h);
        for (TextRun& run : line.runs) run.x += line.x;
    }
    if (!out.lines.empty())
        out.height = out.ascent + out.descent + static_cast<float>(out.lines.size() - 1) * spacing;
}

}  // namespace

TextLayout LayoutText(FontLibrary& fonts, const FontAsset& asset, std::string_view text,
                      const TextStyle& style) {
    TextLayout out;
    LayoutText(fonts, asset, text, style, out);
    return out;
}

void LayoutText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, const TextStyle& style,
                TextLayout& out) {
    Layouter(fonts, asset, text, style, out).Run();
}

}  // namespace engine
