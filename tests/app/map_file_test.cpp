// The designer's tools change map files in place: they must give back what
// they did not touch byte for byte, and never leave half a file.
#include "app/map_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/app/test_folders.h"

namespace rubout::app {
namespace {

using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

TEST(MapFile, EveryMapOfTheContentComesBackByteForByte) {
    size_t maps = 0;
    for (const auto& entry : fs::directory_iterator(engine::ContentRoot() / "levels")) {
        // The text is kept as read, for the comparison is with the bytes on disk. Parsing into
        // ordered_json matters, since the plain json type sorts keys and would write them back in
        // another order.
        const std::string text = ReadFile(entry.path());
        EXPECT_EQ(MapFileText(nlohmann::ordered_json::parse(text)), text) << entry.path();
        ++maps;
    }
    // An empty levels folder would pass the loop without comparing a single map.
    EXPECT_GT(maps, 0u);
}

// A map root with a win solution, a scribble probe and a picture.
nlohmann::ordered_json SmallMap() {
    // The scribble's outcome is "lose" while its check is set. The cases need this to show that an
    // ordinary lose take does not remove it, because a stroke with a check is a kind of its own.
    return nlohmann::ordered_json::parse(R"({"objects": [{"name": "Level 0042", "children": [
        {"name": "Picture"},
        {"name": "Solution Win", "components": [{"type": "RecordedStroke", "fields": {"outcome": "win"}}]},
        {"name": "Check Scribble", "components": [{"type": "RecordedStroke",
                                                    "fields": {"outcome": "lose", "check": "scribble"}}]}]}]})");
}

std::vector<std::string> ChildNames(const nlohmann::ordered_json& document) {
    std::vector<std::string> names;
    // A child without a name is listed as an empty string, so it still takes up its place in the
    // expected order.
    for (const auto& child : document["objects"][0]["children"]) names.push_back(child.value("name", ""));
    return names;
}

TEST(MapFile, ATakeReplacesOnlyTheStrokesOfItsKind) {
    // The 3.456 has a third decimal on purpose: the check on written points further down needs a
    // value that gets rounded.
    const std::vector<StrokeRecord> one{{.points = {{1, 2}, {3.456f, 4}}, .seconds = 0.5f}};
    const std::vector<StrokeRecord> two{{.points = {{1, 2}, {3, 4}}, .order = 0},
                                        {.points = {{5, 6}, {7, 8}}, .order = 1}};
    struct Case {
        const char* what;
        const char* check;
        const char* outcome;
        std::vector<StrokeRecord> strokes;
        const char* name;
        std::vector<std::string> children;
    };
    // The old strokes of the same kind go and the new ones are put last. Replacing the win
    // therefore moves it behind the scribble: Picture, Check Scribble, Solution Win. One stroke
    // keeps the plain name, while two get the suffixes 1 and 2, counted from 1 although their
    // order fields are 0 and 1.
    const Case cases[] = {
        {"a win replaces the win",
         "",
         "win",
         one,
         "Solution Win",
         {"Picture", "Check Scribble", "Solution Win"}},
        {"a lose is added beside it",
         "",
         "lose",
         one,
         "Solution Lose",
         {"Picture", "Solution Win", "Check Scribble", "Solution Lose"}},
        {"a scribble replaces the scribble whatever it answered",
         "scribble",
         "undone",
         one,
         "Check Scribble",
         {"Picture", "Solution Win", "Check Scribble"}},
        {"a take of two strokes is numbered",
         "",
         "win",
         two,
         "Solution Win",
         {"Picture", "Check Scribble", "Solution Win 1", "Solution Win 2"}},
    };
    for (const Case& c : cases) {
        // ReplaceStrokes changes the document it is given, so each case parses a new one and no
        // take is seen by the next.
        nlohmann::ordered_json document = SmallMap();
        ASSERT_EQ(ReplaceStrokes(document, c.check, c.outcome, c.strokes, c.name), std::nullopt) << c.what;
        EXPECT_EQ(ChildNames(document), c.children) << c.what;
        const auto& added = document["objects"][0]["children"].back();
        // The fallback is true, so a stroke object written without an active field fails here.
        // Stroke objects have to be stored inactive.
        EXPECT_EQ(added.value("active", true), false) << c.what;
        const auto& fields = added["components"][0]["fields"];
        EXPECT_EQ(fields.value("outcome", ""), c.outcome) << c.what;
        // A missing check field reads as an empty string, which is also how an ordinary stroke is
        // asked for.
        EXPECT_EQ(fields.value("check", ""), c.check) << c.what;
    }
    nlohmann::ordered_json document = SmallMap();
    ASSERT_EQ(ReplaceStrokes(document, "", "win", one, "Solution Win"), std::nullopt);
    // 3.456f widened to a double would print with a long tail of digits, but it is written as
    // 3.46. Whole pixels print as 1.0 because they are stored as floating-point numbers.
    EXPECT_EQ(document["objects"][0]["children"].back()["components"][0]["fields"]["points"].dump(),
              "[[1.0,2.0],[3.46,4.0]]")
        << "pixels keep two decimals";

    // With no map root under objects there is nowhere to put the strokes, and the answer is a
    // problem instead of a changed document.
    nlohmann::ordered_json notAMap = nlohmann::ordered_json::parse(R"({"objects": []})");
    EXPECT_NE(ReplaceStrokes(notAMap, "", "win", one, "Solution Win"), std::nullopt);
}

TEST(MapFile, AWriteReplacesTheFileWholeAndKeepsItsPermissions) {
    rubout_test::TempDir temp;
    const fs::path file = temp.Path() / "Level 0042.json";
    // The old content has to be there first, so that the write replaces a file with a mode of its
    // own. 0640 differs from the usual mode of a newly created file, which shows that the mode is
    // carried over.
    WriteFile(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(WriteFileAtomically(file, "new text\n"), std::nullopt);
    EXPECT_EQ(ReadFile(file), "new text\n");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // st_mode also holds the file type, so only the nine permission bits are compared.
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    size_t files = 0;
    // The folder began empty, so a count above one means that something besides the map was left
    // behind.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.Path())) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside it";

    // A folder that is not there: a problem named, nothing written.
    const auto problem = WriteFileAtomically(temp.Path() / "missing" / "Level 0042.json", "x");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("missing"), std::string::npos) << *problem;
}

}  // namespace
}  // namespace rubout::app
