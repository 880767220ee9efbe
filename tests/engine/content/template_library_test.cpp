// Loading a content folder of templates, and cloning without the files.
#include "engine/core/template_library.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "test_components.h"

namespace rubout_test {
namespace {

constexpr const char* kGood = R"({"objects": [{"name": "Level", "components": [
    {"type": "Marker", "fields": {"value": 4}}]}]})";

class Library : public ::testing::Test {
  protected:
    // The library is built before the test components are registered, so it has to consult this
    // very registry at load time and not a copy taken here.
    Library() : library(registry, dir.Root()) { RegisterTestComponents(registry); }

    // Members are built in the order they are declared, and the library's constructor takes the
    // registry and the folder, so both must stay above it.
    ComponentRegistry registry;
    TempDir dir;
    TemplateLibrary library;
    World world;
};

TEST_F(Library, OneBadFileDoesNotStopTheOthers) {
    dir.Write("levels/Level 0001.json", kGood);
    dir.Write("levels/Level 0002.json", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    dir.Write("levels/chapter 2/Level 0003.json", kGood);
    dir.Write("levels/broken.json", "{ \"objects\": [");
    dir.Write("levels/notes.txt", "not a template");

    std::vector<ContentError> errors = library.LoadDirectory("levels");
    // Four JSON files give two errors. The text file is passed over, as reading it would have
    // added a third.
    ASSERT_EQ(errors.size(), 2u);
    // The order is by byte value, where the capital "L" comes before "b" and "c". Errors and names
    // therefore don't depend on the order in which the disk lists the files.
    EXPECT_EQ(errors[0].file, "levels/Level 0002.json");
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/type");
    EXPECT_EQ(errors[1].file, "levels/broken.json");
    EXPECT_NE(errors[1].message.find("line 1"), std::string::npos) << errors[1].message;

    // A template's name is its path below the root without the extension. Subfolders are searched
    // too, and spaces are kept.
    EXPECT_EQ(library.Names(),
              (std::vector<std::string>{"levels/Level 0001", "levels/chapter 2/Level 0003"}));
    const Template* t = library.Find("levels/chapter 2/Level 0003");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "levels/chapter 2/Level 0003");
    EXPECT_EQ(library.Find("levels/Level 0002"), nullptr);
    EXPECT_EQ(Instantiate(world, *t)->GetComponent<Marker>()->value, 4);
}

TEST_F(Library, TheWholeRootLoadsWithNamesRelativeToIt) {
    dir.Write("a.json", kGood);
    dir.Write("scenes/b.json", kGood);
    // An empty folder name means the root itself, and the names then start without a slash.
    EXPECT_TRUE(library.LoadDirectory("").empty());
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"a", "scenes/b"}));
}

TEST_F(Library, AMissingFolderOrFileIsAnError) {
    std::vector<ContentError> errors = library.LoadDirectory("nowhere");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "nowhere");
    EXPECT_NE(errors[0].message.find("no such folder"), std::string::npos);

    // The list is emptied so that the count below covers the second failure alone.
    errors.clear();
    EXPECT_FALSE(library.LoadFile("levels/none.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "levels/none.json");
    EXPECT_NE(errors[0].message.find("no such file"), std::string::npos);
}

TEST_F(Library, AFailedReloadKeepsTheEarlierTemplate) {
    dir.Write("t.json", kGood);
    std::vector<ContentError> errors;
    ASSERT_TRUE(library.LoadFile("t.json", errors));
    // This is valid JSON but not a valid template, because a name must be a string.
    dir.Write("t.json", R"({"objects": [{"name": 5}]})");
    EXPECT_FALSE(library.LoadFile("t.json", errors));
    // A new template may replace the old one only after it has been read without errors; otherwise
    // a half-edited file would take away a template that still works.
    ASSERT_NE(library.Find("t"), nullptr);
    EXPECT_EQ(library.Find("t")->RootName(0), "Level");
}

TEST_F(Library, CloningNeverReadsTheFiles) {
    // Three letters stand in the image file and the load still reports no errors, so the picture
    // isn't decoded at this point.
    dir.Write("sprites/eraser.png", "png");
    dir.Write("levels/l.json", R"({"objects": [{"name": "Level", "components": [
        {"type": "Kinds", "fields": {"asset": "sprites/eraser.png", "s": "kept"}}]}]})");
    ASSERT_TRUE(library.LoadDirectory("levels").empty());
    const Template* t = library.Find("levels/l");
    ASSERT_NE(t, nullptr);
    Instantiate(world, *t);

    // With both folders gone, the second clone can be made only from what the template holds in
    // memory.
    std::filesystem::remove_all(dir.Root() / "levels");
    std::filesystem::remove_all(dir.Root() / "sprites");
    auto* kinds = Instantiate(world, *t)->GetComponent<Kinds>();
    EXPECT_EQ(kinds->asset.path, "sprites/eraser.png");
    EXPECT_EQ(kinds->s, "kept");
}

}  // namespace
}  // namespace rubout_test
