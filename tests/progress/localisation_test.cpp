// The text tables, the device language and the font rule.
#include <gtest/gtest.h>

#include <map>

#include "progress/device_language.h"
#include "progress/font_choice.h"
#include "progress_test_support.h"

namespace progress_test {
namespace {

using engine::log::Level;

class LocalisationTest : public ProgressTest {
  protected:
    // The tables carry the odd rows that the tests need: "Play" stands twice with different texts,
    // and row "13" has text in English only. A test that wants a broken table writes over one of
    // these files before it starts the store.
    LocalisationTest() {
        WriteFile(content / "text/lang_ui.json",
                  Table({Row("Level", "level"), Row("Play", "play"), Row("Play", "second play")}));
        WriteFile(content / "text/lang_chap.json", Table({Row("Halloween 3", "carve the pumpkin")}));
        WriteFile(content / "text/lang_title.json", Table({Row("Halloween", "spooky")}));
        WriteFile(content / "text/lang_levels.json",
                  Table({Row("12", "find the cat"),
                         R"({"Level": "13", "English": "empty French", "Chinese": "", "Russian": "",
                             "Portuguese": "", "Arabic": "", "Greek": "", "Spanish": "", "Korean": "",
                             "Japanese": "", "French": "", "Vietnamese": ""})"}));
    }

    // Call this after the files, the stored values and deviceLanguage are set, since all three are
    // taken up at the start.
    PrefManager* Start() {
        return Restart([](PrefManager& p) {
            p.langUIFile = {"text/lang_ui.json"};
            p.langChapFile = {"text/lang_chap.json"};
            p.langTitleFile = {"text/lang_title.json"};
            p.langFile = {"text/lang_levels.json"};
        });
    }
};

// The stored language is 11, Vietnamese, before each start. French replaces it with 10, and an
// unsupported or empty locale replaces it with 1, English, so the old choice does not survive as a
// fallback.
TEST_F(LocalisationTest, TheDeviceLanguageWinsOverTheStoredOneAtEveryStart) {
    struct Case {
        const char* device;
        int lang;
        const char* text;
    };
    for (Case c :
         {Case{"fr_FR.UTF-8", 10, "find the cat French"}, Case{"de_DE.UTF-8", 1, "find the cat English"},
          Case{"vi_VN", 11, "find the cat Vietnamese"}, Case{"", 1, "find the cat English"}}) {
        SCOPED_TRACE(c.device);
        // Seeded in each round, because the start before it has overwritten the value.
        store->SetInt("Lang", 11);
        deviceLanguage = c.device;
        PrefManager* pref = Start();
        EXPECT_EQ(store->GetInt("Lang"), c.lang);
        EXPECT_EQ(static_cast<int>(pref->language), c.lang);
        EXPECT_EQ(pref->Translate("12", LanguageData::Lang), c.text);
    }
}

// A missing row and an empty cell differ: a key without a row comes back as it was asked for,
// while a row with an empty cell gives an empty text, even if its English cell is filled.
TEST_F(LocalisationTest, TranslateMatchesKeysIgnoringCaseAndTakesTheFirstRow) {
    deviceLanguage = "es_ES";
    PrefManager* pref = Start();
    struct Case {
        const char* word;
        LanguageData table;
        const char* text;
    };
    // The lookup stays inside the table asked for, so "Halloween" is found among the titles but
    // shows itself in the map table. An unknown table number is read as the UI table here,
    // although a label with such a table is left alone.
    const Case cases[] = {
        {"level", LanguageData::LangUI, "level Spanish"},
        {"LEVEL", LanguageData::LangUI, "level Spanish"},
        {"Play", LanguageData::LangUI, "play Spanish"},
        {"12", LanguageData::Lang, "find the cat Spanish"},
        {"halloween 3", LanguageData::LangChap, "carve the pumpkin Spanish"},
        {"Halloween", LanguageData::LangTitle, "spooky Spanish"},
        {"13", LanguageData::Lang, ""},  // an empty cell has no fallback
        {"Halloween", LanguageData::Lang, "Halloween"},
        {"99", LanguageData::Lang, "99"},
        {"Halloween 4", LanguageData::LangChap, "Halloween 4"},
        {"Level", static_cast<LanguageData>(7), "level Spanish"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pref->Translate(c.word, c.table), c.text)
            << c.word << " in table " << static_cast<int>(c.table);
    EXPECT_EQ(pref->Translate(KeyOf(languageNames::Level), LanguageData::LangUI), "level Spanish");
}

TEST_F(LocalisationTest, TranslateReadsTheStoredLanguageAtEachCall) {
    PrefManager* pref = Start();
    // Goes one step past each end of the range 1 to 11; both 0 and 12 read the English column.
    for (int lang = 0; lang <= 12; ++lang) {
        // Indexed by the language number, so the order must follow the numbering of the languages,
        // with English standing in at both ends.
        static const char* kColumns[] = {"English", "English",    "Chinese", "Russian", "Portuguese",
                                         "Arabic",  "Greek",      "Spanish", "Korean",  "Japanese",
                                         "French",  "Vietnamese", "English"};
        // The store is not started again in this loop, so the text has to follow the change by
        // itself.
        pref->SetLanguage(lang);
        EXPECT_EQ(pref->Translate("Play", LanguageData::LangUI), std::string("play ") + kColumns[lang])
            << lang;
    }
}

TEST_F(LocalisationTest, ABrokenTableIsReportedWithItsPlaceAndTheOthersStillLoad) {
    // The second of the two commas is the fault. On the second line the key and its value take
    // columns 4 to 23 and the first comma is column 24, which makes the reported column 25.
    WriteFile(content / "text/lang_title.json", "{\"ListMap\": [\n  {\"Level\": \"Halloween\",,}\n]}");
    PrefManager* pref = Start();
    EXPECT_TRUE(capture.HasFragment(Level::Error, "text/lang_title.json: invalid JSON at line 2, column 25"))
        << LogText(capture);
    // A table that fails to parse acts as an empty one, so its keys show themselves, and the three
    // other tables are not affected.
    EXPECT_EQ(pref->Translate("Halloween", LanguageData::LangTitle), "Halloween");
    EXPECT_EQ(pref->Translate("12", LanguageData::Lang), "find the cat English");
    EXPECT_EQ(pref->Translate("Halloween 3", LanguageData::LangChap), "carve the pumpkin English");
    EXPECT_EQ(pref->Translate("Play", LanguageData::LangUI), "play English");
}

// A row is left out only when it has no usable key. A bad or missing cell is reported, but the row
// stays with the texts that could be read, and unknown members are named and ignored.
TEST_F(LocalisationTest, BadRowsAreNamedByTheirPointer) {
    WriteFile(content / "text/lang_ui.json", R"({"ListMap": [
        {"English": "no key"},
        {"Level": 5, "English": "numeric key"},
        {"Level": "Play", "English": 7, "French": "Jouer", "Klingon": "Quch"},
        "just text"
    ], "Version": 2})");
    // A bare language code without a region is enough to choose the French column.
    deviceLanguage = "fr";
    PrefManager* pref = Start();
    for (const char* error :
         {"text/lang_ui.json: at /ListMap/0: the row has no \"Level\" key; it is left out",
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message over two lines
          "text/lang_ui.json: at /ListMap/1/Level: expected the key as a string, got the "
          "number 5; the row is left out",
          "text/lang_ui.json: at /ListMap/2/English: expected a string, got the number 7",
          "text/lang_ui.json: at /ListMap/2: the row \"Play\" has no \"Chinese\" text",
          "text/lang_ui.json: at /ListMap/2/Klingon: unknown member; not a language of the text tables",
          "text/lang_ui.json: at /ListMap/3: expected a row object, got the string \"just text\"",
          "text/lang_ui.json: at /Version: unknown member; a text table holds only \"ListMap\""})
        EXPECT_TRUE(capture.Has(Level::Error, error)) << error << "\n" << LogText(capture);
    // Of the four entries only the "Play" row is kept: the first has no key, the second has a
    // number as its key and the last is not an object.
    ASSERT_EQ(pref->langUI.ListMap.size(), 1u);
    EXPECT_EQ(pref->Translate("play", LanguageData::LangUI), "Jouer");
}

// A file that is named but absent is an error, while a table with no file set is only a warning.
// To the player both look the same, as the key is shown.
TEST_F(LocalisationTest, AMissingOrUnsetTableShowsKeys) {
    PrefManager* pref = Restart([](PrefManager& p) { p.langFile = {"text/nowhere.json"}; });
    EXPECT_TRUE(capture.HasFragment(Level::Error, "text/nowhere.json"));
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "langUIFile is not set"));
    EXPECT_EQ(pref->Translate("12", LanguageData::Lang), "12");
    EXPECT_EQ(pref->Translate("Play", LanguageData::LangUI), "Play");
}

TEST(DeviceLanguage, LocalesMapToTheirColumnOrToEnglish) {
    // The language part is compared whole and without regard to case, so "FR-ca" is French but
    // "frr_DE" is not. Except for Chinese, what follows it, such as a region or an encoding, makes
    // no difference.
    const std::map<std::string, LanguageName> cases{
        {"fr_FR.UTF-8", LanguageName::French},
        {"fr", LanguageName::French},
        {"FR-ca", LanguageName::French},
        {"ar_EG", LanguageName::Arabic},
        {"el_GR.UTF-8", LanguageName::Greek},
        {"ja_JP.eucJP", LanguageName::Japanese},
        {"ko_KR", LanguageName::Korean},
        {"pt_BR.UTF-8", LanguageName::Portuguese},
        {"ru_RU.KOI8-R", LanguageName::Russian},
        {"es_MX", LanguageName::Spanish},
        {"vi_VN.UTF-8", LanguageName::Vietnamese},
        {"de_DE.UTF-8", LanguageName::English},
        {"en_GB", LanguageName::English},
        {"C", LanguageName::English},
        {"POSIX", LanguageName::English},
        {"C.UTF-8", LanguageName::English},
        {"", LanguageName::English},
        {"frr_DE", LanguageName::English},
        // Only the bare language is generic Chinese; a region or script makes
        // it the Simplified or Traditional form, which has no column.
        {"zh", LanguageName::Chinese},
        {"zh.UTF-8", LanguageName::Chinese},
        {"ZH@stroke", LanguageName::Chinese},
        {"zh_CN.UTF-8", LanguageName::English},
        {"zh_TW", LanguageName::English},
        {"zh-Hans", LanguageName::English},
        {"zh-Hant-HK", LanguageName::English},
        {"zh_Hans_SG", LanguageName::English},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(LanguageFromLocale(locale), language) << '"' << locale << '"';
}

// An empty variable is passed over as if it were unset. "C" is a value like any other and ends the
// search, although it later maps to English. LC_CTYPE is not looked at.
TEST(DeviceLanguage, TheFirstNonEmptyOfLcAllLcMessagesAndLangDecides) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* locale;
    };
    const Case cases[] = {
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "es_ES"}}, "fr_FR"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "es_ES"}}, "ru_RU"},
        {{{"LC_MESSAGES", ""}, {"LANG", "es_ES"}}, "es_ES"},
        {{{"LC_ALL", "C"}, {"LANG", "es_ES"}}, "C"},
        {{{"LC_CTYPE", "ko_KR"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Answers in the manner of getenv, with null for a name that is not set. The pointer leads
        // into the strings of the case, which outlive the call.
        std::string got = LocaleFromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.locale);
    }
}

// Vietnamese is decided first, so it takes index 1 even on a seasonal HUD. The seasonal font at
// index 2 needs three fonts; with two the choice falls back to 0 and not to the Vietnamese one.
TEST(FontChoice, VietnameseAndSeasonalHudTakeTheirFontsWhenThereAreEnough) {
    struct Case {
        LanguageName language;
        bool specialHud;
        size_t fonts, index;
    };
    // The last case gives index 0 for an empty list, where no such font exists, so a caller has to
    // check the count before using the index.
    const Case cases[] = {
        {LanguageName::English, false, 3, 0},    {LanguageName::Vietnamese, false, 3, 1},
        {LanguageName::Vietnamese, false, 1, 0}, {LanguageName::Vietnamese, true, 3, 1},
        {LanguageName::English, true, 3, 2},     {LanguageName::English, true, 2, 0},
        {LanguageName::Japanese, true, 3, 2},    {LanguageName::English, false, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontIndexFor(c.language, c.specialHud, c.fonts), c.index)
            << static_cast<int>(c.language) << " special " << c.specialHud << " of " << c.fonts;
}

// The names are the keys looked up in the UI table, so their spelling and case are kept as
// declared, as in "pause" and "stuckHintDes". A value without a name gives an empty key.
TEST(LanguageKeys, EveryValueHasItsOwnName) {
    EXPECT_EQ(KeyOf(languageNames::Chapter), "Chapter");
    EXPECT_EQ(KeyOf(languageNames::Level), "Level");
    EXPECT_EQ(KeyOf(languageNames::pause), "pause");
    EXPECT_EQ(KeyOf(languageNames::stuckHintDes), "stuckHintDes");
    EXPECT_EQ(KeyOf(languageNames::Chapters), "Chapters");
    EXPECT_EQ(KeyOf(static_cast<languageNames>(44)), "");
}

}  // namespace
}  // namespace progress_test
