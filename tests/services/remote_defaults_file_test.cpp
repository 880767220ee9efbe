/*
 * Checks the file of remote-configuration defaults from two sides. The shipped file must load
 * without errors and answer each read in kGameReads, both before the first fetch, when only
 * defaults can answer, and after it. Small broken files written to a temporary folder must give
 * exact error texts, and repeated or null entries must still come back in the loaded lists.
 */
#include "sdk/services/remote_defaults_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/services/firebase_manager.h"
#include "tests/services/services_harness.h"

namespace {

using testing_support::ContentDir;
using testing_support::ServicesHarness;
using testing_support::TempDir;
using Vexlor::Scripts::FirebaseManager;
using Vexlor::Scripts::LoadRemoteDefaults;
using Vexlor::Scripts::RemoteConfigFetchState;

// What the game reads before and after the first fetch: the pacing and
// switch keys and the level list (ints, bools, texts and text lists).
enum class Read { Int, Bool, Text, TextList };
// Pairs a key with the getter the game uses for it, since the same stored text can be read as a
// number, a switch, a text or a list.
struct KeyRead {
    const char* key;
    Read read;
};
// A key added to the game's reads needs a row here with the matching kind, or neither pass of
// ReadAll covers it.
const KeyRead kGameReads[] = {
    {"LEVEL_START_INTERS_112", Read::Int},
    {"DISTANCE_INTERS_112", Read::Int},
    {"START_BANNER_COLLAP_PLAY_112", Read::Int},
    {"DISTANCE_BANNER_COLLAP_PLAY_112", Read::Int},
    {"START_BANNER_COLLAP_RESULT_112", Read::Int},
    {"DISTANCE_BANNER_COLLAP_RESULT_112", Read::Int},
    {"INTER_RESULT_DEFAULT_112", Read::Bool},
    {"LEVEL_LIST_112", Read::Text},
    {"BANNER_COLLAP_PLAY_112", Read::TextList},
    {"BANNER_COLLAP_RESULT_112", Read::TextList},
    {"REWARD_HINT_112", Read::TextList},
    {"TYPE_COUNT_LEVEL_112", Read::Text},
    {"NATIVE_RESULTS_112", Read::Text},
    {"AOA_SPLASH_112", Read::TextList},
    {"ONRESUME_112", Read::TextList},
    {"BANNER_PLAY_112", Read::TextList},
    {"BANNER_RESULT_112", Read::TextList},
    {"INTER_SPLASH_112", Read::TextList},
    {"INTER_NEXT_112", Read::TextList},
    {"TIME_FOR_INTER_112", Read::Int},
    {"LEVEL_CMP", Read::TextList},
    {"CHECK_INTERNET", Read::Bool},
};

// Only the integer reads before the fetch prove that a key is registered. If a key were missing,
// the fallback -12345 would come back and fail the check, whereas a fallback of 1 could be
// mistaken for a real default of 1. The other reads pass as long as the getter does not throw,
// whatever value it returns.
void ReadAll(const FirebaseManager& m, bool viaLists) {
    for (const KeyRead& k : kGameReads) {
        SCOPED_TRACE(k.key);
        switch (k.read) {
            case Read::Int:
                // A fallback that no default holds: a key read through it was never registered.
                if (viaLists)
                    EXPECT_NE(m.GetRemoteConfigIntValue(k.key, -12345), -12345);
                else
                    EXPECT_NO_THROW(m.GetRemoteConfigIntValue(k.key, 1));
                break;
            case Read::Bool:
                EXPECT_NO_THROW(m.GetRemoteConfigBooleanValue(k.key));
                break;
            case Read::Text:
                EXPECT_NO_THROW(m.GetRemoteConfigStringValue(k.key));
                break;
            case Read::TextList:
                EXPECT_NO_THROW(m.GetRemoteConfigStringArrayValue(k.key));
                break;
        }
    }
}

TEST(GameDefaults, TheShippedListsLoadCleanAndAnswerEveryReadBeforeAndAfterTheFetch) {
    std::vector<engine::ContentError> errors;
    // Loaded directly first, so that each problem in the shipped file appears as its own failure
    // with its place, before any manager uses the file.
    auto lists = LoadRemoteDefaults(ContentDir(), "services/remote_defaults.json", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    // An empty list would also load without errors, so its absence is checked separately.
    EXPECT_FALSE(lists.listRequest.empty());

    // Naming a source here keeps the harness from writing its own small server document; the fetch
    // then reads the shipped remote_config.json.
    ServicesHarness h(platform::ServicesOptions{.remoteConfigSource =
                                                    (ContentDir() / "services/remote_config.json").string()});
    engine::GameObject* object = h.world.CreateObject("Services");
    FirebaseManager* m = nullptr;
    {
        // The batch holds back the wake-up until the scope closes, so defaultsFile is already set
        // when the manager wakes. The harness's Create is not used because it fills the lists from
        // code, which also means h.manager stays null and m is the pointer to use.
        engine::World::ActivationBatch batch(h.world);
        m = object->AddComponent<FirebaseManager>();
        m->defaultsFile = engine::AssetPath{"services/remote_defaults.json"};
    }
    // Must come before any frame runs, while no fetch can have finished and the answers can only
    // be defaults.
    ReadAll(*m, /*viaLists=*/true);
    // The fallback is 1, so getting 30 shows that the value was found and not made up by the call.
    EXPECT_EQ(m->GetRemoteConfigIntValue("TIME_FOR_INTER_112", 1), 30);
    EXPECT_EQ(m->GetRemoteConfigStringValue("LEVEL_LIST_112"), "")
        << "an empty list means the built-in map table";

    // As many frames as the harness's RunCycle, enough for the fetch to finish and be activated.
    // The assertion stops the test if it did not succeed, since the second pass would then prove
    // nothing about fetched values.
    testing_support::RunFrames(h.world, 60);
    ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    ReadAll(*m, /*viaLists=*/false);
}

// One broken file: a name for the trace, the text written to d.json and the complete list of
// messages expected from it.
struct BadFile {
    const char* name;
    const char* text;
    std::vector<std::string> errors;  // ContentError::ToString of each
};

TEST(GameDefaults, EveryMistakeInTheFileIsNamedByItsPlace) {
    const BadFile cases[] = {
        {"syntax",
         "{\n  \"listRequest\": [\n",
         {"d.json: invalid JSON at line 3, column 1: syntax error while parsing value - unexpected end of "
          "input; expected '[', '{', or a literal"}},
        {"not an object",
         "[]",
         {"d.json: expected an object with \"listRequest\" and \"listAdsRequest\", got an array of 0"}},
        {"unknown member",
         R"({"listRequests": []})",
         {"d.json: at /listRequests: unknown member; the file has \"listRequest\" and \"listAdsRequest\""}},
        {"list not an array",
         R"({"listRequest": {"A": "1"}})",
         {"d.json: at /listRequest: expected an array of {\"key\", \"value\"} entries, got an object"}},
        {"entry problems",
         R"({"listRequest": [{"key": "A", "value": 3}, {"value": "1"}, {"key": "", "value": "1"},
                                            {"key": "B"}, {"key": "C", "value": "1", "note": "x"}]})",
         // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message over two lines
         {"d.json: at /listRequest/0/value: expected the default written as text (\"30\", \"true\"), got the "
          "number 3",
          "d.json: at /listRequest/1/key: missing; every entry needs a key",
          "d.json: at /listRequest/2/key: expected a non-empty string, got the string \"\"",
          "d.json: at /listRequest/3/value: missing; write the default as text, or null to leave it out",
          "d.json: at /listRequest/4/note: unknown member; an entry has \"key\" and \"value\""}},
        {"repeats",
         R"({"listRequest": [{"key": "LEVEL_CMP", "value": "1"}, {"key": "A", "value": "1"}, {"key": "A", "value": "2"}],
                       "listAdsRequest": [{"key": "LEVEL_CMP", "value": "1"}, {"key": "X", "value": null}, {"key": "X", "value": "2"}]})",
         {"d.json: at /listRequest/0/key: the key \"LEVEL_CMP\" repeats a built-in key or an earlier entry; "
          "the game "
          "stops its remote-configuration start-up on it",
          "d.json: at /listRequest/2/key: the key \"A\" repeats a built-in key or an earlier entry; the game "
          "stops its "
          "remote-configuration start-up on it",
          "d.json: at /listAdsRequest/2/key: the key \"X\" repeats an earlier entry, which is the one read"}},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no d.json from an earlier case can be read by mistake.
        TempDir dir("defaults");
        dir.Write("d.json", c.text);
        std::vector<engine::ContentError> errors;
        // The returned lists are ignored here; this test is about the messages alone.
        LoadRemoteDefaults(dir.Path(), "d.json", errors);
        std::vector<std::string> texts;
        for (const auto& e : errors) texts.push_back(e.ToString());
        // Compares whole vectors, so a missing, extra or reordered message fails as well as a
        // changed word.
        EXPECT_EQ(texts, c.errors);
    }
}

// Reporting a repeat and dropping it are different things: both entries for A must remain, in a
// list of size 2, even though the second one is an error in the test above.
TEST(GameDefaults, RepeatsAreKeptSoTheGameBehavesAsTheFileSays) {
    TempDir dir("keep");
    dir.Write("d.json", R"({"listRequest": [{"key": "A", "value": "1"}, {"key": "A", "value": "2"}],
                            "listAdsRequest": [{"key": "N", "value": null}]})");
    // Filled by the repeated key but not checked, since only the lists matter here.
    std::vector<engine::ContentError> errors;
    auto lists = LoadRemoteDefaults(dir.Path(), "d.json", errors);
    ASSERT_EQ(lists.listRequest.size(), 2u);
    // An assertion and not an expectation, because the next line indexes entry 0.
    ASSERT_EQ(lists.listAdsRequest.size(), 1u);
    // A null default keeps its entry, with an empty optional as the value, so it can be told apart
    // from an empty text.
    EXPECT_FALSE(lists.listAdsRequest[0].value.has_value());
}

}  // namespace
