/*
 * Binds text enums and the text component to names in a component registry, so that data can set
 * them by string. Most entries bind a member of TextRenderer directly. Font and sorting layer are
 * private or inherited state behind accessors, so they go through properties, with small adapter
 * functions where the accessor itself is not passed. Registering the component also registers the
 * enums its alignment and language fields use.
 */
#include "engine/text/text_registry.h"

#include "engine/core/asset_path.h"
#include "engine/core/component_registry.h"
#include "engine/text/text_renderer.h"

namespace engine {
namespace {

// The component keeps its font as a plain string; wrapping it here gives the registry a value
// typed as an asset path, unlike the free text of the label.
AssetPath FontOf(const TextRenderer& t) { return AssetPath{t.Font()}; }
// The path comes by value so that its string can be moved on into the component.
void SetFontOf(TextRenderer& t, AssetPath path) { t.SetFont(std::move(path.path)); }
std::string LayerOf(const TextRenderer& t) { return t.SortingLayer(); }

}  // namespace

void RegisterTextEnums(ComponentRegistry& registry) {
    // Names and values are paired by hand: a new alignment needs an entry here before data can
    // name it.
    registry.RegisterEnum<TextAlignment>({{"UpperLeft", TextAlignment::UpperLeft},
                                          {"UpperCenter", TextAlignment::UpperCenter},
                                          {"UpperRight", TextAlignment::UpperRight},
                                          {"MiddleLeft", TextAlignment::MiddleLeft},
                                          {"MiddleCenter", TextAlignment::MiddleCenter},
                                          {"MiddleRight", TextAlignment::MiddleRight},
                                          {"LowerLeft", TextAlignment::LowerLeft},
                                          {"LowerCenter", TextAlignment::LowerCenter},
                                          {"LowerRight", TextAlignment::LowerRight}});
    registry.RegisterEnum<TextLanguage>({{"Auto", TextLanguage::Auto},
                                         {"English", TextLanguage::English},
                                         {"Chinese", TextLanguage::Chinese},
                                         {"Russian", TextLanguage::Russian},
                                         {"Portuguese", TextLanguage::Portuguese},
                                         {"Arabic", TextLanguage::Arabic},
                                         {"Greek", TextLanguage::Greek},
                                         {"Spanish", TextLanguage::Spanish},
                                         {"Korean", TextLanguage::Korean},
                                         {"Japanese", TextLanguage::Japanese},
                                         {"French", TextLanguage::French},
                                         {"Vietnamese", TextLanguage::Vietnamese}});
}

void RegisterTextComponents(ComponentRegistry& registry) {
    RegisterTextEnums(registry);
    // The strings are what data has to spell, so renaming a member is harmless while renaming a
    // key breaks the templates that use it. The label itself is not listed, because Draw derives
    // it from these values.
    registry.Register<TextRenderer>("TextRenderer")
        .Field("text", &TextRenderer::text)
        .Property("font", &FontOf, &SetFontOf)
        .Field("fontSize", &TextRenderer::fontSize)
        .Field("color", &TextRenderer::color)
        .Field("alignment", &TextRenderer::alignment)
        .Field("wrapWidth", &TextRenderer::wrapWidth)
        .Field("language", &TextRenderer::language)
        .Field("outlineColor", &TextRenderer::outlineColor)
        .Field("outlineDistance", &TextRenderer::outlineDistance)
        .Property("sortingLayer", &LayerOf, &TextRenderer::SetSortingLayer)
        .Field("sortingOrder", &TextRenderer::sortingOrder);
}

}  // namespace engine
