/*
 * Works out an SVG's natural size in pixels from its text, without an XML parser. SvgNaturalSize
 * finds the root tag, cuts out its attribute text and reads width, height and viewBox from it.
 * Usable width and height win; a single side is completed from the viewBox's proportions, and the
 * viewBox alone serves as the size when neither side is usable. Otherwise the result is empty and
 * error says why.
 */
#include "engine/render/svg_size.h"

#include <charconv>

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Finds `<svg` as a whole element name, skipping comments, the XML
// declaration and a doctype that may mention "svg" themselves.
size_t FindRootTag(std::string_view text) {
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            // Skips the whole comment, so a tag inside it is not taken; one that never ends leaves
            // nothing to find.
            size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return std::string_view::npos;
            at = end + 3;
            continue;
        }
        // The character after the name must end it, so "<svgfoo" is passed over.
        if (rest.starts_with("<svg") && rest.size() > 4 &&
            (IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/'))
            return at;
        ++at;
    }
    return std::string_view::npos;
}

// The value of attribute `name` in the tag text, unquoted.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
        // Names are compared whole, so "stroke-width" is not taken for "width".
        std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // A name without a value, such as the '/' of a self-closing tag, is skipped and the scan
        // goes on.
        if (i >= tag.size() || tag[i] != '=') {
            if (i == nameStart) ++i;  // stray character: step over it
            continue;
        }
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // An unquoted value ends the search, even if the wanted attribute comes later.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        char quote = tag[i++];
        size_t valueStart = i;
        size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        i = end + 1;
        if (attr == name) return tag.substr(valueStart, end - valueStart);
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A length in pixels; nothing for percentages and anything unreadable.
std::optional<float> Length(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    // from_chars stops after the number and what is left is the unit: "72pt" gives 72 and "pt", so
    // 96 pixels at 96 to the inch.
    std::string_view unit = Trim(std::string_view(end, static_cast<size_t>(text.data() + text.size() - end)));
    float scale = 0;
    if (unit.empty() || unit == "px")
        scale = 1;
    else if (unit == "pt")
        scale = 96.0f / 72.0f;
    else if (unit == "pc")
        scale = 16;
    else if (unit == "in")
        scale = 96;
    else if (unit == "cm")
        scale = 96.0f / 2.54f;
    else if (unit == "mm")
        scale = 96.0f / 25.4f;
    else
        return std::nullopt;  // %, em, ex: relative to something a sprite has not got
    return value * scale;
}

// Reads min-x, min-y, width and height, split by spaces or commas; "0 0 200 100" gives 200 x 100.
// The origin must parse but does not affect the size.
std::optional<Vec2> ViewBoxSize(std::string_view text) {
    float v[4];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (float& out : v) {
        while (p < end && (IsSpace(*p) || *p == ',')) ++p;
        auto [next, ec] = std::from_chars(p, end, out);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    // Positive sides are required because the caller divides by them.
    if (!(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return Vec2{v[2], v[3]};
}

}  // namespace

std::optional<Vec2> SvgNaturalSize(std::string_view svgText, std::string& error) {
    size_t at = FindRootTag(svgText);
    if (at == std::string_view::npos) {
        error = "no <svg> element";
        return std::nullopt;
    }
    size_t close = svgText.find('>', at);
    if (close == std::string_view::npos) {
        error = "the <svg> element is not closed";
        return std::nullopt;
    }
    std::string_view tag = svgText.substr(at + 4, close - at - 4);
    // 0 stands for "not given" (or not usable, like a percentage).
    float width = 0, height = 0;
    if (auto w = Attribute(tag, "width")) width = Length(*w).value_or(0);
    if (auto h = Attribute(tag, "height")) height = Length(*h).value_or(0);
    // Written as a negated test so that NaN falls to 0 along with negative values.
    if (!(width > 0)) width = 0;
    if (!(height > 0)) height = 0;
    std::optional<Vec2> box;
    if (auto vb = Attribute(tag, "viewBox")) box = ViewBoxSize(*vb);

    if (width > 0 && height > 0) return Vec2{width, height};
    // Width 300 with a 200 x 100 viewBox gives 300 x 150.
    if (box) {
        // One side given: the other follows the viewBox's shape.
        if (width > 0) return Vec2{width, width * box->y / box->x};
        if (height > 0) return Vec2{height * box->x / box->y, height};
        return box;
    }
    error = "the <svg> element has no usable width and height or viewBox";
    return std::nullopt;
}

}  // namespace engine
