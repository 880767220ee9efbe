#include "progress/language_update.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/text/text_language.h"
#include "engine/ui/text.h"
#include "progress/font_choice.h"
#include "progress/languages.h"
#include "progress/pref_manager.h"

namespace {

// The store of this label's world. The class-wide one may still be another
// world's (one being torn down, a test's), whose tables are not ours.
const PrefManager* StoreFor(const engine::Component& label) {
    const PrefManager* pref = PrefManager::pref.Get();
    return pref && &pref->world() == &label.world() ? pref : nullptr;
}

// The text engine numbers the eleven languages as the store does, so the
// label can tell it which regional face draws Han characters (the same
// character looks different in Japanese and Chinese).
static_assert(static_cast<int>(engine::TextLanguage::English) == static_cast<int>(LanguageName::English));
static_assert(static_cast<int>(engine::TextLanguage::Japanese) == static_cast<int>(LanguageName::Japanese));
static_assert(static_cast<int>(engine::TextLanguage::Vietnamese) ==
              static_cast<int>(LanguageName::Vietnamese));
static_assert(static_cast<int>(engine::TextLanguage::Vietnamese) == static_cast<int>(kLanguages.back().name),
              "every language of the table has its shaping entry in engine::TextLanguage");
engine::TextLanguage TextLanguageOf(LanguageName language) {
    const int value = static_cast<int>(language);
    if (!FindLanguage(value)) return engine::TextLanguage::Auto;
    return static_cast<engine::TextLanguage>(value);
}

}  // namespace

void LanguageUpdate::OnEnable() {
    if (autoLoad) OnChanged();
}

void LanguageUpdate::Start() {
    const PrefManager* pref = StoreFor(*this);
    auto* label = GetComponent<engine::ui::Text>();
    if (pref && label && !pref->fonts.empty())
        label->SetFont(pref->fonts[FontIndexFor(pref->language, false, pref->fonts.size())].path);
    if (autoLoad && filledWithoutStore && pref) OnChanged();
}

void LanguageUpdate::OnChanged() {
    auto* label = GetComponent<engine::ui::Text>();
    if (!label) {
        if (!warnedNoLabel)
            engine::log::Warning("LanguageUpdate: {} has no Text on its object; there is nothing to fill",
                                 DescribeForLog());
        warnedNoLabel = true;
        return;
    }

    std::string_view key;
    switch (languageData) {
        case LanguageData::LangUI:
            key = KeyOf(language);
            break;
        case LanguageData::LangChap:
        case LanguageData::LangTitle:
        case LanguageData::Lang:
            key = no;
            break;
        default:
            return;
    }

    const PrefManager* pref = StoreFor(*this);
    filledWithoutStore = !pref;
    if (!pref) {
        label->text = std::string(key);
        return;
    }
    label->text = pref->Translate(key, languageData);
    label->language = TextLanguageOf(pref->language);
}
