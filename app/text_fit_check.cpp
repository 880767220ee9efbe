/*
 * Gathers the texts that the scenes' labels can show, lays them out in the labels' boxes and adds
 * a ContentError for those that do not fit. CheckTextFit makes a TextFitCheck, whose Run first
 * fills labels through Collect and then passes them to Check one by one. Check builds a layout
 * request from the label and its rect, puts in the text, language and font of the case at hand,
 * and asks Lay, which remembers outcomes so that equal requests are laid out once. Report turns a
 * failure into a file, a JSON pointer and a message, searching the scene files the constructor has
 * read.
 */
#include "app/text_fit_check.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/text/text_fit.h"
#include "engine/text/text_label.h"
#include "engine/text/text_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progress/font_choice.h"
#include "progress/language_names.h"
#include "progress/language_update.h"
#include "progress/pref_manager.h"
#include "progress/text_table.h"
#include "ui/chapter_item.h"
#include "ui/game_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/win_pop.h"

namespace rubout::app {
namespace {

namespace fs = std::filesystem;
using engine::ContentError;
using engine::ui::Text;
using nlohmann::json;

// Level numbers climb through a long game; three digits is where they get to.
constexpr std::string_view kWidestLevel = " 999";

// scenes holds the parsed files at these same indexes, and Report searches them in this order.
constexpr std::array<std::string_view, 2> kSceneFiles{"scenes/game.json", "scenes/loading.json"};

// One text a label can show: a table row's text in the language, and what
// the game puts after it ("Level" and a number).
struct Shown {
    LanguageData table = LanguageData::LangUI;
    // The key of a row in table; when own is set, the label's text itself, and table then plays no
    // part.
    std::string key;
    std::string suffix;
    bool own = false;  // the label's own text, the same in every language
    // All four fields take part, so a label's own text and a table key spelled alike stay two
    // entries in the set, as do " 1" and " 2" after the same word.
    bool operator<(const Shown& o) const {
        return std::tie(table, key, suffix, own) < std::tie(o.table, o.key, o.suffix, o.own);
    }
};

struct LabelTexts {
    const Text* label = nullptr;
    std::set<Shown> shown;
    bool hudFonts = false;         // given the seasonal HUD font in seasonal play as well
    bool followsLanguage = false;  // its LanguageUpdate tells it the player's language
};

// What one layout came to. The outline is not in the width and height; Report adds it for the
// message.
struct Outcome {
    bool fits = true;
    int pixelSize = 0;
    float width = 0, height = 0;
};

// A file that cannot be opened and one that is not valid JSON both give nothing: with the last
// argument false, parse returns a discarded value instead of throwing.
std::optional<json> ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    json value = json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The JSON pointer of the Text component of an object, found by the names
// from its root down; nothing when the scene has no such object.
std::optional<std::string> TextPointer(const json& scene, const engine::GameObject& object) {
    // Climbs from the object to its root, putting each parent in front, so that the walk below can
    // start at the scene's top objects.
    std::vector<const engine::GameObject*> chain;
    for (const engine::GameObject* o = &object; o; o = o->Parent()) chain.insert(chain.begin(), o);
    const json* level = scene.contains("objects") ? &scene["objects"] : nullptr;
    std::string pointer = "/objects";
    const json* found = nullptr;
    // Goes down one level for each name, taking the first match among the siblings. With the root
    // third in objects, the label its first child and Text its second component, the pointer grows
    // from /objects to /objects/2/children, then /objects/2/children/0, and is returned as
    // /objects/2/children/0/components/1.
    for (const engine::GameObject* o : chain) {
        if (!level || !level->is_array()) return std::nullopt;
        found = nullptr;
        for (size_t i = 0; i < level->size() && !found; ++i)
            if ((*level)[i].is_object() && (*level)[i].value("name", "") == o->Name()) {
                found = &(*level)[i];
                pointer += fmt::format("/{}", i);
            }
        if (!found) return std::nullopt;
        // Without children, level becomes null: the next name in the chain then ends the search,
        // while after the last name it no longer matters.
        level = found->contains("children") ? &(*found)["children"] : nullptr;
        if (o != &object) pointer += "/children";
    }
    if (!found || !found->contains("components") || !(*found)["components"].is_array()) return std::nullopt;
    const json& components = (*found)["components"];
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].is_object() && components[i].value("type", "") == "Text")
            return fmt::format("{}/components/{}", pointer, i);
    return std::nullopt;
}

// Good for one Run, since the collected labels and reported messages are not cleared. It keeps
// references to pref and problems and pointers to the world's labels, so all of these must outlive
// it.
class TextFitCheck {
  public:
    // A scene file that cannot be read still gets an empty entry, which keeps scenes in step with
    // kSceneFiles; Report passes over it.
    TextFitCheck(const PrefManager& pref, const fs::path& contentRoot, std::vector<ContentError>& problems)
        : pref(pref), system(contentRoot), problems(problems) {
        for (std::string_view file : kSceneFiles) scenes.push_back(ReadJson(contentRoot / file));
    }

    void Run(const engine::World& world) {
        Collect(world);
        for (const LabelTexts& texts : labels) Check(texts);
    }

  private:
    // The label's entry, made on first sight. index holds positions and not addresses because
    // labels may move its entries as it grows; for the same reason the returned reference is good
    // only until another new label is added.
    LabelTexts& For(const Text* label) {
        auto [it, added] = index.emplace(label, labels.size());
        if (added) labels.push_back({label});
        return labels[it->second];
    }

    // A component's label may be unset, so null is passed over. Equal entries merge in the set,
    // and hudFonts once true stays true, whatever is added to the label later.
    void Add(const engine::ui::Text* label, Shown shown, bool hudFonts = false) {
        if (!label) return;
        LabelTexts& texts = For(label);
        texts.shown.insert(std::move(shown));
        texts.hudFonts |= hudFonts;
    }

    // Stores the keys only; TextOf looks up the text for each language when the label is checked.
    void AddRows(const Text* label, LanguageData table, bool hudFonts = false) {
        for (const MapLanguage& row : Table(table).ListMap) Add(label, {table, row.Level, ""}, hudFonts);
    }

    static Shown Word(languageNames key, std::string suffix = "") {
        return {LanguageData::LangUI, std::string(KeyOf(key)), std::move(suffix)};
    }

    // What each label is filled with, read from the components that fill it.
    void Collect(const engine::World& world) {
        // This pass has to finish for all roots before the one for own texts below, which takes a
        // label missing from index as one that no component fills.
        for (engine::GameObject* root : world.Roots()) {
            for (const LanguageUpdate* update : root->GetComponentsInChildren<LanguageUpdate>(true)) {
                const Text* label = update->GetComponent<Text>();
                if (!label) continue;
                if (update->languageData == LanguageData::LangUI)
                    Add(label, Word(update->language));
                else
                    Add(label, {update->languageData, update->no, ""});
                // Add has just made the entry, so this only marks it. Check then lays the text out
                // in the language being tried instead of the label's own setting.
                For(label).followsLanguage = true;
            }
            for (const GamePopup* hud : root->GetComponentsInChildren<GamePopup>(true)) {
                Add(hud->level.Get(), Word(languageNames::Level, std::string(kWidestLevel)), true);
                for (const auto& request : hud->levelReq) {
                    AddRows(request.Get(), LanguageData::Lang, true);
                    AddRows(request.Get(), LanguageData::LangChap, true);
                }
            }
            for (const WinPop* win : root->GetComponentsInChildren<WinPop>(true))
                Add(win->level.Get(), Word(languageNames::Level, std::string(kWidestLevel)));
            for (const NotiChapPop* noti : root->GetComponentsInChildren<NotiChapPop>(true)) {
                Add(noti->notiTxt.Get(), Word(languageNames::Noti));
                Add(noti->notiTxt.Get(), Word(languageNames::SpecialNoti));
                AddRows(noti->chapTxt.Get(), LanguageData::LangTitle);
            }
            for (const ChapterItem* item : root->GetComponentsInChildren<ChapterItem>(true))
                CollectItem(*item);
        }
        // Best-fit labels that show no table text keep their own.
        for (engine::GameObject* root : world.Roots())
            for (const Text* label : root->GetComponentsInChildren<Text>(true))
                if (label->bestFit && !index.count(label))
                    Add(label, {LanguageData::LangUI, label->text, "", true});
    }

    void CollectItem(const ChapterItem& item) {
        // At least one chapter is tried, even when maxChapter gives 0. With 3, the label is tried
        // with " 1", " 2" and " 3" after its word.
        const int chapters = std::max(1, pref.maxChapter());
        for (int n = 1; n <= chapters; ++n)
            Add(item.chapTxt.Get(), Word(languageNames::Chapter, fmt::format(" {}", n)));
        Add(item.chapTxt.Get(), Word(languageNames::Special));
        AddRows(item.titleTxt.Get(), LanguageData::LangTitle);
        for (int req : pref.chapterReq)
            Add(item.reqTxt.Get(), Word(languageNames::reqChapter, fmt::format(" {}", req)));
        for (const LevelChapter& chapter : pref.levelChapters)
            for (int req : chapter.levelChapterReq)
                Add(item.reqTxt.Get(), Word(languageNames::reqSpecialChapter, fmt::format(" {}", req)));
        // playTxt leads to the LanguageUpdate and not to the Text, so the label is taken from the
        // same object. Both words are added, whichever of them the component holds now.
        if (const LanguageUpdate* play = item.playTxt.Get())
            if (const Text* label = play->GetComponent<Text>()) {
                Add(label, Word(languageNames::Play));
                Add(label, Word(languageNames::Replay));
            }
    }

    // LangUI goes through the default case. TableFile must pair its cases the same way, or a
    // report would name a file other than the one the text came from.
    const ListMapLanguage& Table(LanguageData table) const {
        switch (table) {
            case LanguageData::Lang:
                return pref.languageList;
            case LanguageData::LangChap:
                return pref.languageChapter;
            case LanguageData::LangTitle:
                return pref.langTitleChapter;
            default:
                return pref.langUI;
        }
    }

    const std::string& TableFile(LanguageData table) const {
        switch (table) {
            case LanguageData::Lang:
                return pref.langFile.path;
            case LanguageData::LangChap:
                return pref.langChapFile.path;
            case LanguageData::LangTitle:
                return pref.langTitleFile.path;
            default:
                return pref.langUIFile.path;
        }
    }

    // As Translate has it: the row's text in the language, or the key itself without a row.
    std::string TextOf(const Shown& shown, int language) const {
        // The suffix follows in both cases: a row reading "Level" with the suffix " 999" gives
        // "Level 999", and a missing row gives the key and then the suffix.
        const MapLanguage* row = Table(shown.table).Find(shown.key);
        return (row ? row->Column(language) : shown.key) + shown.suffix;
    }

    // The fonts the game gives the label in a language.
    std::vector<std::string> FontsFor(const LabelTexts& texts, int language) const {
        // With no fonts in the store there is nothing to index, so the label keeps its own font.
        if (pref.fonts.empty()) return {texts.label->Font()};
        const auto name = static_cast<LanguageName>(language);
        std::vector<std::string> fonts{pref.fonts[FontIndexFor(name, false, pref.fonts.size())].path};
        if (texts.hudFonts) {
            const std::string& seasonal = pref.fonts[FontIndexFor(name, true, pref.fonts.size())].path;
            // When both choices come to the same font it is tried once.
            if (seasonal != fonts.front()) fonts.push_back(seasonal);
        }
        return fonts;
    }

    // The key must hold whatever request fields change the layout and can differ between calls;
    // one left out would bring back the outcome of another request. The text goes last because it
    // may contain the separator itself. Adding to a std::map leaves references to its entries
    // valid, so the caller may keep the result while others are added.
    const Outcome& Lay(const engine::TextRequest& r) {
        std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", r.font, static_cast<int>(r.language),
                                      r.pixelSize, r.minPixelSize, r.wrapWidth, r.boxWidth, r.boxHeight,
                                      r.outline, r.lineSpacing, r.text);
        auto it = laid.find(key);
        if (it != laid.end()) return it->second;
        engine::FittedText fitted = engine::LayoutRequest(system, r);
        // Down, the ink is what has to fit.
        const engine::InkExtent ink = engine::InkOf(fitted.layout, r.text);
        return laid
            .emplace(std::move(key), Outcome{fitted.fits, fitted.pixelSize, fitted.layout.width,
                                             ink.Empty() ? 0 : ink.bottom - ink.top})
            .first->second;
    }

    // A label with 3 table texts and 2 fonts takes up to 66 layouts over 11 languages. One without
    // a RectTransform has no box to be judged by and is skipped.
    void Check(const LabelTexts& texts) {
        const Text& label = *texts.label;
        const auto* rect = label.GetComponent<engine::ui::RectTransform>();
        if (!rect) return;
        // The reference screen: one pixel a canvas unit.
        engine::TextRequest request = label.RequestIn(rect->GetRect(), 1);
        if (!label.bestFit) {
            // Judged in its box all the same, at the one size it has.
            request.minPixelSize = request.pixelSize;
            request.boxWidth = rect->GetRect().width;
            request.boxHeight = rect->GetRect().height;
        }
        // The rounds share one request: text, language and font are set anew before Lay is called,
        // while the box and the sizes stay as set above.
        for (const Shown& shown : texts.shown)
            for (int language = 1; language <= static_cast<int>(kLanguages.size()); ++language) {
                const std::string text = shown.own ? label.text : TextOf(shown, language);
                std::vector<std::string> fonts =
                    shown.own ? std::vector<std::string>{label.Font()} : FontsFor(texts, language);
                request.text = text;
                // A label without a LanguageUpdate keeps its own language setting even while it is
                // tried with another language's text.
                request.language = texts.followsLanguage && !shown.own
                                       ? static_cast<engine::TextLanguage>(language)
                                       : label.language;
                for (const std::string& font : fonts) {
                    request.font = font;
                    const Outcome& outcome = Lay(request);
                    if (!outcome.fits) Report(texts, shown, language, font, request, outcome);
                }
                // Own text does not change with the language, so one round is enough.
                if (shown.own) break;
            }
    }

    void Report(const LabelTexts& texts, const Shown& shown, int language, const std::string& font,
                const engine::TextRequest& request, const Outcome& outcome) {
        const engine::GameObject& object = texts.label->gameObject();
        // The first scene file that has the object is named; if none has it, the problem goes to
        // the first file with an empty pointer.
        std::string file(kSceneFiles.front()), at;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i])
                if (auto pointer = TextPointer(*scenes[i], object)) {
                    file = kSceneFiles[i];
                    at = *pointer;
                    break;
                }
        // language counts from 1 and kLanguages from 0, so language 1 reads entry 0.
        std::string what =
            shown.own ? fmt::format("its own text \"{}\"", shown.key)
                      : fmt::format(
                            "\"{}\" of {}{} in {}", shown.key, TableFile(shown.table),
                            shown.suffix.empty() ? "" : fmt::format(" (with \"{}\" after it)", shown.suffix),
                            kLanguages[static_cast<size_t>(language - 1)].column);
        std::string size = texts.label->bestFit
                               ? fmt::format("even at size {}", outcome.pixelSize)
                               : fmt::format("at size {} (best fit is off)", outcome.pixelSize);
        // The outline counts on both sides: a layout 100 wide with an outline of 2 is said to need
        // 104.
        std::string message =
            fmt::format("{}: {} does not fit its {:.0f} x {:.0f} box {} with {}: it needs {:.0f} x {:.0f}",
                        object.Path(), what, request.boxWidth, request.boxHeight, size, font,
                        outcome.width + 2.0f * static_cast<float>(request.outline),
                        outcome.height + 2.0f * static_cast<float>(request.outline));
        // Objects that share a path and a pointer can give equal messages, which are kept once.
        // The set takes its copy before the message is moved into problems.
        if (reported.insert(file + at + message).second) problems.push_back({file, at, std::move(message)});
    }

    const PrefManager& pref;
    engine::TextSystem system;
    std::vector<ContentError>& problems;
    std::vector<std::optional<json>> scenes;
    std::vector<LabelTexts> labels;
    // Where each label sits in labels; Collect also asks it which labels are already filled by a
    // component.
    std::map<const Text*, size_t> index;
    std::map<std::string, Outcome> laid;
    std::set<std::string> reported;
};

}  // namespace

// Without a PrefManager there are no tables or fonts to check against, so problems is left as it
// was. Otherwise new problems are added after those already there.
void CheckTextFit(const engine::World& world, const fs::path& contentRoot,
                  std::vector<ContentError>& problems) {
    const PrefManager* pref = PrefManager::pref.Get();
    if (!pref) return;
    TextFitCheck(*pref, contentRoot, problems).Run(world);
}

}  // namespace rubout::app
