// Labels filled from the text tables, and the font each language gets.
#include "progress/language_update.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/text/text_language.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registry.h"
#include "progress/progress_components.h"
#include "progress_test_support.h"

namespace progress_test {
namespace {

using engine::log::Level;

// No table holds this text, so a label that still shows it was not filled.
constexpr const char* kAuthoredText = "authored";
constexpr const char* kAuthoredFont = "fonts/authored.json";
// The order is part of the rule: main first, then Vietnamese, then seasonal. Tests with fewer
// fonts take the first ones of this list, so a new font must not be put in between.
const std::vector<engine::AssetPath> kFonts{
    {"fonts/main.json"}, {"fonts/vietnamese.json"}, {"fonts/seasonal.json"}};

// Both pointers lead to components of one object in the current world, so a Label must not be used
// after the world is replaced.
struct Label {
    engine::ui::Text* text = nullptr;
    LanguageUpdate* update = nullptr;
};

class LanguageUpdateTest : public ProgressTest {
  protected:
    // The files have to exist before a test starts its store, which reads them then. As the
    // expected texts show, Row puts the text followed by the language's name in each column, so
    // "level" reads "level French" in the French one.
    LanguageUpdateTest() {
        // Keys that collide across tables ("12" is a map and a chapter line;
        // "Level" a UI word and a title) show that each label reads its own.
        WriteFile(content / "text/lang_ui.json", Table({Row("Level", "level"), Row("Play", "play")}));
        WriteFile(content / "text/lang_chap.json",
                  Table({Row("Halloween 3", "carve the pumpkin"), Row("12", "chapter 12")}));
        WriteFile(content / "text/lang_title.json",
                  Table({Row("Halloween", "spooky"), Row("Level", "title level")}));
        WriteFile(content / "text/lang_levels.json",
                  Table({Row("12", "find the cat"), Row("Level", "map level")}));
    }

    // Without an argument the store has no fonts at all, and labels then keep the font they were
    // authored with.
    PrefManager* StartStore(std::vector<engine::AssetPath> fonts = {}) {
        return Restart([fonts = std::move(fonts)](PrefManager& p) {
            p.langUIFile = {"text/lang_ui.json"};
            p.langChapFile = {"text/lang_chap.json"};
            p.langTitleFile = {"text/lang_title.json"};
            p.langFile = {"text/lang_levels.json"};
            p.fonts = fonts;
        });
    }

    // A label as the scene authors it, set up by `author` before it wakes.
    Label MakeLabel(const std::function<void(LanguageUpdate&)>& author = {}) {
        // The batch holds back activation until it goes out of scope at the return. Without it the
        // components could wake on being added, before their text, font and fields are set.
        engine::World::ActivationBatch batch(*world);
        engine::GameObject* object = world->CreateObject("Label");
        Label label;
        label.text = object->AddComponent<engine::ui::Text>();
        label.text->text = kAuthoredText;
        label.text->SetFont(kAuthoredFont);
        label.update = object->AddComponent<LanguageUpdate>();
        // The default is an empty function, and calling one would throw.
        if (author) author(*label.update);
        return label;
    }
};

// LangUI looks up the name of `language`, and the other three tables look up `no`. Row "12" in the
// map table gives "find the cat", while in the chapter table it gives "chapter 12".
TEST_F(LanguageUpdateTest, EachTableFillsTheLabelByItsOwnKey) {
    // Set before the store starts, since that is when the device language is taken over.
    deviceLanguage = "fr_FR.UTF-8";
    StartStore();
    struct Case {
        LanguageData table;
        languageNames language;
        const char* no;
        const char* text;
    };
    // Every case sets both keys: only the one its table reads may count.
    const Case cases[] = {
        {LanguageData::LangUI, languageNames::Level, "12", "level French"},
        {LanguageData::LangUI, languageNames::Play, "Halloween", "play French"},
        {LanguageData::LangChap, languageNames::Level, "Halloween 3", "carve the pumpkin French"},
        {LanguageData::LangChap, languageNames::Play, "12", "chapter 12 French"},
        {LanguageData::LangTitle, languageNames::Play, "Halloween", "spooky French"},
        {LanguageData::LangTitle, languageNames::Play, "level", "title level French"},
        {LanguageData::Lang, languageNames::Play, "12", "find the cat French"},
        {LanguageData::Lang, languageNames::Play, "Level", "map level French"},
        // A key without a row shows itself.
        {LanguageData::LangUI, languageNames::stuckHintDes, "12", "stuckHintDes"},
        {LanguageData::Lang, languageNames::Level, "99", "99"},
        {LanguageData::LangChap, languageNames::Level, "Halloween 9", "Halloween 9"},
        {LanguageData::LangTitle, languageNames::Level, "", ""},
        // A table the game does not know leaves the authored text alone.
        {static_cast<LanguageData>(7), languageNames::Level, "12", kAuthoredText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("table ") + std::to_string(static_cast<int>(c.table)) + ", no \"" + c.no +
                     "\"");
        // The lambda may capture the case by reference because MakeLabel runs it before returning.
        Label label = MakeLabel([&](LanguageUpdate& u) {
            u.languageData = c.table;
            u.language = c.language;
            u.no = c.no;
        });
        EXPECT_EQ(label.text->text, c.text) << "filled as it becomes active";
        // The first frame starts the component. The check is repeated after it because starting
        // can fill the label again and must come to the same text.
        world->Frame();
        EXPECT_EQ(label.text->text, c.text) << "and still so once started";
    }
}

// The second font needs both the language and a list of at least two. Vietnamese with one font
// falls back to the main font, and with none the label's own font stays. The text language follows
// the device in each case, whatever font is chosen.
TEST_F(LanguageUpdateTest, OnlyVietnameseWithASecondFontTakesTheSecondFont) {
    struct Case {
        const char* device;
        size_t fontCount;
        const char* font;
        engine::TextLanguage textLanguage;
    };
    const Case cases[] = {
        {"vi_VN.UTF-8", 3, "fonts/vietnamese.json", engine::TextLanguage::Vietnamese},
        {"vi_VN.UTF-8", 2, "fonts/vietnamese.json", engine::TextLanguage::Vietnamese},
        {"vi_VN.UTF-8", 1, "fonts/main.json", engine::TextLanguage::Vietnamese},
        {"fr_FR.UTF-8", 3, "fonts/main.json", engine::TextLanguage::French},
        // The seasonal font is for the HUD of seasonal levels, never a label's.
        {"ja_JP.UTF-8", 3, "fonts/main.json", engine::TextLanguage::Japanese},
        {"de_DE.UTF-8", 3, "fonts/main.json", engine::TextLanguage::English},
        {"vi_VN.UTF-8", 0, kAuthoredFont, engine::TextLanguage::Vietnamese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " with " + std::to_string(c.fontCount) + " fonts");
        deviceLanguage = c.device;
        // A count above the size of kFonts would run past its end, so the cases stop at 3.
        StartStore(std::vector<engine::AssetPath>(kFonts.begin(), kFonts.begin() + c.fontCount));
        Label label = MakeLabel([](LanguageUpdate& u) { u.language = languageNames::Level; });
        world->Frame();
        EXPECT_EQ(label.text->Font(), c.font);
        // Han characters are drawn in the player's own regional form.
        EXPECT_EQ(label.text->language, c.textLanguage);
    }
}

TEST_F(LanguageUpdateTest, AutoLoadRefillsOnEveryEnableAndOnChangedOnDemand) {
    deviceLanguage = "fr_FR.UTF-8";
    PrefManager* pref = StartStore();
    Label automatic = MakeLabel([](LanguageUpdate& u) { u.language = languageNames::Level; });
    Label manual = MakeLabel([](LanguageUpdate& u) {
        // Keeps the label from filling itself, both when it wakes and when it is enabled again.
        u.autoLoad = false;
        u.language = languageNames::Level;
    });
    world->Frame();
    EXPECT_EQ(automatic.text->text, "level French");
    EXPECT_EQ(manual.text->text, kAuthoredText);

    // The language changes while both labels are active. The next enable must use the new one and
    // not what was read at the first fill.
    pref->SetLanguage(static_cast<int>(LanguageName::Spanish));
    for (Label* label : {&automatic, &manual}) {
        // Written after the switch, so a later change of the text can only come from the enable.
        // The check in between shows that disabling does not fill.
        label->text->text = "stale";
        label->text->gameObject().SetActive(false);
        EXPECT_EQ(label->text->text, "stale");
        label->text->gameObject().SetActive(true);
    }
    EXPECT_EQ(automatic.text->text, "level Spanish") << "refilled in the language of now";
    EXPECT_EQ(manual.text->text, "stale");

    // A panel switches the key and asks for the new text.
    manual.update->language = languageNames::Play;
    // An explicit request fills the label even though autoLoad is off, and it reads the key as it
    // is now.
    manual.update->OnChanged();
    EXPECT_EQ(manual.text->text, "play Spanish");
}

TEST_F(LanguageUpdateTest, ALabelWokenBeforeTheStoreIsFilledOnceItStarts) {
    deviceLanguage = "fr_FR.UTF-8";
    NewWorld();
    // Declared outside the block because it is still needed after the batch has ended and the
    // objects are awake.
    Label label;
    {
        // One scene: the label comes first in it, the store after.
        engine::World::ActivationBatch batch(*world);
        label = MakeLabel([](LanguageUpdate& u) { u.language = languageNames::Level; });
        MakeStore([](PrefManager& p) {
            p.langUIFile = {"text/lang_ui.json"};
            p.fonts = kFonts;
        });
    }
    EXPECT_EQ(label.text->text, "Level") << "no store to ask yet: the key";
    // The label is filled a second time when it starts. By then the store can answer, so a label
    // may come before the store in a scene.
    world->Frame();
    EXPECT_EQ(label.text->text, "level French");
    EXPECT_EQ(label.text->Font(), "fonts/main.json");
}

// Two separate gaps are tried. A label without a store shows its key and keeps its font, and a
// component without a Text beside it gives one warning and otherwise does nothing.
TEST_F(LanguageUpdateTest, WithoutAStoreOrALabelNothingBreaks) {
    NewWorld();  // no store at all
    Label label = MakeLabel([](LanguageUpdate& u) {
        u.languageData = LanguageData::Lang;
        u.no = "12";
    });
    world->Frame();
    EXPECT_EQ(label.text->text, "12");
    EXPECT_EQ(label.text->Font(), kAuthoredFont);

    engine::GameObject* bare = world->CreateObject("Bare");
    auto* update = bare->AddComponent<LanguageUpdate>();
    world->Frame();
    // Asks for another fill after the frame, so that a warning given at each fill would be counted
    // more than once.
    update->OnChanged();
    size_t warnings = 0;
    for (const engine::log::Line& line : capture.Lines())
        if (line.level == Level::Warning && line.text.find("'Bare' has no Text") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u) << "said once, not at every fill\n" << LogText(capture);
}

TEST_F(LanguageUpdateTest, ScenesNameKeysAndTablesAsTheTablesSpellThem) {
    // The components have to be registered before parsing, because the template refers to Text and
    // LanguageUpdate by their type names.
    engine::ComponentRegistry registry;
    engine::RegisterAudioComponents(registry);
    engine::ui::RegisterUiComponents(registry);
    RegisterProgressComponents(registry);
    // Wraps the given fields in a one-object template. The result is empty when parsing fails, and
    // the reasons are put in errors.
    auto parse = [&](const std::string& fields, std::vector<engine::ContentError>& errors) {
        return engine::ParseTemplate(registry,
                                     R"({"objects": [{"name": "Label", "components": [{"type": "Text"},
                                         {"type": "LanguageUpdate", "fields": )" +
                                         fields + "}]}]}",
                                     "label.json", content, errors);
    };

    std::vector<engine::ContentError> errors;
    auto good = parse(
        R"({"autoLoad": false, "no": "Halloween 3", "language": "rec", "languageData": "LangChap"})", errors);
    // Reports each error by its own text without stopping; the fatal check after it guards the use
    // of the result.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(good);
    engine::GameObject* object = engine::Instantiate(*world, *good);
    auto* update = object->GetComponent<LanguageUpdate>();
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->autoLoad);
    EXPECT_EQ(update->no, "Halloween 3");
    EXPECT_EQ(update->language, languageNames::rec);
    EXPECT_EQ(update->languageData, LanguageData::LangChap);

    // "Levels" is close to a real key but is none, and there is no nearest match. One bad field is
    // enough to reject the template. The same errors list is used again, so the count of 1 also
    // relies on the first parse having added nothing.
    auto bad = parse(R"({"language": "Levels", "languageData": "LangUI"})", errors);
    EXPECT_FALSE(bad);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "label.json");
    // Components are counted from 0, so 1 is the LanguageUpdate that follows the Text.
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/1/fields/language");
}

}  // namespace
}  // namespace progress_test
